// The speaker in the browser: the notes measured from what Web Audio renders, their pitches and
// lengths, and the silence when the sound is switched off.
import assert from "node:assert/strict";
import { after, before, test } from "node:test";

import {
  BROWSER,
  keysOf,
  launchBrowser,
  openSite,
  pageState,
  privateSoundServer,
  scratchDirectory,
  sendKey,
  startSite,
  waitForKeyWait,
} from "./support.mjs";

let server;
let browser;
let soundServer = null;
// Firefox sounds only through a sound server: it gets a PulseAudio of its own.
let skip = false;
// The recorder below is the test's own and warns of itself.
const RECORDER = [/ScriptProcessorNode is deprecated/];

before(async () => {
  server = await startSite();
  if (BROWSER === "firefox") {
    soundServer = await privateSoundServer();
    if (!soundServer) skip = "no PulseAudio starts here for Firefox to sound through";
  }
  browser = await launchBrowser(scratchDirectory("morvex-profile-"), { env: soundServer?.env });
});

after(async () => {
  await browser?.close();
  await soundServer?.stop();
  server?.close();
});

// Put into the page before its scripts: everything any node plays into the speakers is also
// recorded, sample by sample, with the audio time of each block.
function recordAudioOutput() {
  const recorders = new WeakMap();
  window.recordedAudio = { blocks: [], sampleRate: 0 };
  const connect = AudioNode.prototype.connect;
  AudioNode.prototype.connect = function (target, ...rest) {
    if (target instanceof AudioDestinationNode && !(this instanceof ScriptProcessorNode)) {
      const context = this.context;
      if (!recorders.has(context)) {
        const recorder = context.createScriptProcessor(1024, 1, 1);
        recorder.onaudioprocess = (event) => {
          window.recordedAudio.sampleRate = context.sampleRate;
          window.recordedAudio.blocks.push({
            time: event.playbackTime,
            samples: Array.from(event.inputBuffer.getChannelData(0)),
          });
        };
        connect.call(recorder, context.destination);
        recorders.set(context, recorder);
      }
      connect.call(this, recorders.get(context));
    }
    return connect.call(this, target, ...rest);
  };
}

async function type(page, script) {
  for (const key of keysOf(script)) {
    const { waits, ended } = await pageState(page);
    assert.equal(ended, null);
    await sendKey(page, key);
    await waitForKeyWait(page, waits);
  }
}

// The notes in the recording. A sound is a run of samples with no silence longer than 5 ms in
// it; a note within it, a run of half periods (from one zero crossing to the next) of one length.
// A note's pitch is its half periods' count over their span; its length runs from the start of
// the sound, or the crossing where its pitch begins, to that of the next note or the sound's end.
async function recordedNotes(page) {
  const { blocks, sampleRate } = await page.evaluate(() => window.recordedAudio);
  assert.ok(blocks.length > 0, "nothing was rendered");
  const samples = blocks.flatMap((block) => block.samples);
  const loud = (at) => Math.abs(samples[at]) > 0.01;
  const quiet = Math.round(sampleRate * 0.005);
  const notes = [];
  for (let at = 0; at < samples.length; ) {
    if (!loud(at)) {
      ++at;
      continue;
    }
    const begin = at;
    let end = at;
    for (let silent = 0; at < samples.length && silent < quiet; ++at) {
      silent = loud(at) ? 0 : silent + 1;
      if (loud(at)) end = at + 1;
    }
    const crossings = [];
    for (let k = begin + 1; k < end; ++k)
      if (Math.sign(samples[k]) !== Math.sign(samples[k - 1]) && samples[k] !== 0) crossings.push(k);
    let first = 0;
    for (let k = 1; k <= crossings.length; ++k) {
      const half = crossings[k] - crossings[k - 1];
      const previous = crossings[first + 1] - crossings[first];
      if (k < crossings.length && Math.abs(half - previous) <= Math.max(2, previous * 0.05)) continue;
      const span = crossings[k - 1] - crossings[first];
      const halves = k - 1 - first;
      const from = notes.length && notes[notes.length - 1].soundBegin === begin ? crossings[first] : begin;
      const to = k < crossings.length ? crossings[k - 1] : end;
      if (halves >= 4)
        notes.push({
          hertz: (sampleRate * halves) / (2 * span),
          ms: ((to - from) * 1000) / sampleRate,
          soundBegin: begin,
        });
      first = k - 1;
    }
  }
  return notes.map(({ hertz, ms }) => ({ hertz, ms }));
}

function assertNotes(notes, expected) {
  assert.equal(notes.length, expected.length, `notes ${JSON.stringify(notes)}`);
  expected.forEach(([hertz, ms], index) => {
    const note = notes[index];
    assert.ok(Math.abs(note.hertz - hertz) <= hertz * 0.01, `note ${index}: ${note.hertz} Hz, not ${hertz}`);
    assert.ok(Math.abs(note.ms - ms) <= 10, `note ${index}: ${note.ms} ms, not ${ms}`);
  });
}

const CREATE_ONE_VERB = [
  "text:v", "text:zvuk", "Enter", "text:1", "Enter",
  "text:go", "Enter", "text:jít", "Enter", "text:went", "Enter", "text:gone", "Enter", "Enter",
];

test("a right answer plays the rising tune, a wrong one the low buzz, with their lengths", async (t) => {
  if (skip) return t.skip(skip);
  const page = await openSite(browser, server.url, { beforeLoad: recordAudioOutput, ignore: RECORDER });
  await type(page, [...CREATE_ONE_VERB, "text:b", "text:zvuk", "Enter"]);
  await page.evaluate(() => (window.recordedAudio.blocks = []));
  await type(page, ["text:jít", "Enter", "text:went", "Enter", "text:gone", "Enter"]);
  // The recording goes on a little beyond the last note, to hear its end.
  await new Promise((resume) => setTimeout(resume, 300));
  assertNotes(await recordedNotes(page), [[250, 270], [300, 250], [350, 300]]);

  await page.evaluate(() => (window.recordedAudio.blocks = []));
  await type(page, ["text:x", "text:jit", "Enter", "text:wnt", "Enter", "text:gon", "Enter"]);
  await new Promise((resume) => setTimeout(resume, 300));
  assertNotes(await recordedNotes(page), [[150, 800]]);
  page.assertQuiet();
  await page.close();
});

test("with the sound switched off the drill is silent", async (t) => {
  if (skip) return t.skip(skip);
  const page = await openSite(browser, server.url, { beforeLoad: recordAudioOutput, ignore: RECORDER });
  await type(page, [...CREATE_ONE_VERB, "text:y", "text:b", "text:zvuk", "Enter"]);
  await page.evaluate(() => (window.recordedAudio.blocks = []));
  await type(page, ["text:jit", "Enter", "text:wnt", "Enter", "text:gon", "Enter"]);
  await new Promise((resume) => setTimeout(resume, 300));
  const { blocks } = await page.evaluate(() => window.recordedAudio);
  assert.ok(blocks.length > 0, "the audio runs");
  assert.ok(blocks.every((block) => block.samples.every((sample) => sample === 0)), "silence");
  page.assertQuiet();
  await page.close();
});
