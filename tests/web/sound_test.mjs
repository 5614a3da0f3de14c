// The speaker in the browser: the notes measured from what Web Audio renders, their pitches and
// lengths, and the silence when the sound is switched off.
import assert from "node:assert/strict";
import { after, before, test } from "node:test";

import {
  BROWSER,
  closedAfter,
  launchBrowser,
  openSite,
  privateSoundServer,
  scratchDirectory,
  startSite,
  typeKeys,
} from "./support.mjs";
import {
  CREATE_ONE_VERB,
  assertDrillTones,
  audioRuns,
  recordAudioOutput,
  recordOn,
} from "./audio_recording.mjs";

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

// A page that records what it plays, closed when the test `t` ends: one left open would hold the
// next test's dictionaries, and go on sounding.
async function recordingPage(t) {
  return closedAfter(
    t,
    await openSite(browser, server.url, { beforeLoad: recordAudioOutput, ignore: RECORDER }),
  );
}

test("a right answer plays the rising tune, a wrong one the low buzz, with their lengths", async (t) => {
  if (skip) return t.skip(skip);
  const page = await recordingPage(t);
  await assertDrillTones(page);
  page.assertQuiet();
});

test("with the sound switched off the drill is silent", async (t) => {
  if (skip) return t.skip(skip);
  const page = await recordingPage(t);
  await typeKeys(page, [...CREATE_ONE_VERB, "text:y", "text:b", "text:zvuk", "Enter"]);
  // Silence means something once the audio runs.
  await audioRuns(page);
  await page.evaluate(() => (window.recordedAudio.blocks = []));
  await typeKeys(page, ["text:jit", "Enter", "text:wnt", "Enter", "text:gon", "Enter"]);
  // As long past the wrong answer as the buzz it would have played.
  await recordOn(page, 0.8);
  const { blocks } = await page.evaluate(() => window.recordedAudio);
  assert.ok(
    blocks.every((block) => block.samples.every((sample) => sample === 0)),
    "silence",
  );
  page.assertQuiet();
});
