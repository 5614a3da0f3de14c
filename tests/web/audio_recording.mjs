// What Web Audio plays in a page, recorded and told apart as notes: for the sound tests in any
// browser.
import assert from "node:assert/strict";

import { typeKeys, waitInPage } from "./support.mjs";

// Put into the page before it first plays (before its scripts, where the driver can): everything
// any node plays into the speakers is also recorded, sample by sample, with the audio time of
// each block; `window.recordedAudioContext` is the context recorded.
export function recordAudioOutput() {
  const recorders = new WeakMap();
  window.recordedAudio = { blocks: [], sampleRate: 0, states: [], rendered: 0 };
  const connect = AudioNode.prototype.connect;
  AudioNode.prototype.connect = function (target, ...rest) {
    if (target instanceof AudioDestinationNode && !(this instanceof ScriptProcessorNode)) {
      const context = this.context;
      if (!recorders.has(context)) {
        const recorder = context.createScriptProcessor(1024, 1, 1);
        recorder.onaudioprocess = (event) => {
          window.recordedAudio.sampleRate = context.sampleRate;
          ++window.recordedAudio.rendered;
          window.recordedAudio.blocks.push({
            time: event.playbackTime,
            samples: Array.from(event.inputBuffer.getChannelData(0)),
          });
        };
        connect.call(recorder, context.destination);
        // A silent source of the recorder's own keeps the graph rendering while the page plays
        // nothing, which some browsers otherwise stop doing.
        const keepAlive = context.createConstantSource();
        keepAlive.offset.value = 0;
        connect.call(keepAlive, recorder);
        keepAlive.start();
        recorders.set(context, recorder);
        window.recordedAudioContext = context;
        window.recordedAudio.states.push(context.state);
        context.addEventListener("statechange", () =>
          window.recordedAudio.states.push(context.state),
        );
      }
      connect.call(this, recorders.get(context));
    }
    return connect.call(this, target, ...rest);
  };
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
  for (let at = 0; at < samples.length;) {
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
      if (Math.sign(samples[k]) !== Math.sign(samples[k - 1]) && samples[k] !== 0)
        crossings.push(k);
    let first = 0;
    for (let k = 1; k <= crossings.length; ++k) {
      const half = crossings[k] - crossings[k - 1];
      const previous = crossings[first + 1] - crossings[first];
      if (k < crossings.length && Math.abs(half - previous) <= Math.max(2, previous * 0.05))
        continue;
      const span = crossings[k - 1] - crossings[first];
      const halves = k - 1 - first;
      const from =
        notes.length && notes[notes.length - 1].soundBegin === begin ? crossings[first] : begin;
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
    assert.ok(
      Math.abs(note.hertz - hertz) <= hertz * 0.01,
      `note ${index}: ${note.hertz} Hz, not ${hertz}`,
    );
    assert.ok(Math.abs(note.ms - ms) <= 10, `note ${index}: ${note.ms} ms, not ${ms}`);
  });
}

// Until the page's audio runs, and so sounds what it plays: a browser may take seconds to get its
// stream from a sound server, and meanwhile the page keeps its pauses without sounding.
export function audioRuns(page) {
  return waitInPage(page, "the audio to run", () => window.recordedAudio.rendered > 0);
}

// Until the recording has gone `seconds` of audio time past now: all that plays meanwhile, and
// whatever the page scheduled up to then, is in it, however late the machine renders it.
export async function recordOn(page, seconds) {
  const until = await page.evaluate(
    (ahead) => window.recordedAudioContext.currentTime + ahead,
    seconds,
  );
  await waitInPage(
    page,
    `the recording to reach audio time ${until.toFixed(3)} s`,
    (end) => window.recordedAudio.blocks.at(-1)?.time >= end,
    {},
    until,
  );
}

// prettier-ignore
export const CREATE_ONE_VERB = [
  "text:v", "text:zvuk", "Enter", "text:1", "Enter",
  "text:go", "Enter", "text:jít", "Enter", "text:went", "Enter", "text:gone", "Enter", "Enter",
];

// From the menu, with the recorder in the page: a verb created and drilled, right and then wrong,
// the rising tune and the low buzz heard with their pitches and lengths.
export async function assertDrillTones(page) {
  await typeKeys(page, [...CREATE_ONE_VERB, "text:b", "text:zvuk", "Enter"]);
  await audioRuns(page);
  await page.evaluate(() => (window.recordedAudio.blocks = []));
  await typeKeys(page, ["text:jít", "Enter", "text:went", "Enter", "text:gone", "Enter"]);
  // The recording goes on a little beyond the last note, to hear its end.
  await recordOn(page, 0.3);
  assertNotes(await recordedNotes(page), [
    [250, 270],
    [300, 250],
    [350, 300],
  ]);

  await page.evaluate(() => (window.recordedAudio.blocks = []));
  await typeKeys(page, ["text:x", "text:jit", "Enter", "text:wnt", "Enter", "text:gon", "Enter"]);
  await recordOn(page, 0.3);
  assertNotes(await recordedNotes(page), [[150, 800]]);
}
