// The speaker in the browser: the notes measured from what Web Audio renders, their pitches and
// lengths, and the silence when the sound is switched off.
import assert from "node:assert/strict";
import { after, before, test } from "node:test";

import {
  BROWSER,
  launchBrowser,
  openSite,
  privateSoundServer,
  scratchDirectory,
  startSite,
  typeKeys,
} from "./support.mjs";
import { CREATE_ONE_VERB, assertDrillTones, recordAudioOutput } from "./audio_recording.mjs";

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

test("a right answer plays the rising tune, a wrong one the low buzz, with their lengths", async (t) => {
  if (skip) return t.skip(skip);
  const page = await openSite(browser, server.url, {
    beforeLoad: recordAudioOutput,
    ignore: RECORDER,
  });
  await assertDrillTones(page);
  page.assertQuiet();
  await page.close();
});

test("with the sound switched off the drill is silent", async (t) => {
  if (skip) return t.skip(skip);
  const page = await openSite(browser, server.url, {
    beforeLoad: recordAudioOutput,
    ignore: RECORDER,
  });
  await typeKeys(page, [...CREATE_ONE_VERB, "text:y", "text:b", "text:zvuk", "Enter"]);
  // Silence means something once the audio runs: Firefox may take seconds to get its stream
  // from a sound server that has just closed the last page's.
  await page.waitForFunction(() => window.recordedAudio.rendered > 0, { timeout: 15000 });
  await page.evaluate(() => (window.recordedAudio.blocks = []));
  await typeKeys(page, ["text:jit", "Enter", "text:wnt", "Enter", "text:gon", "Enter"]);
  await new Promise((resume) => setTimeout(resume, 300));
  const { blocks, states, rendered } = await page.evaluate(() => window.recordedAudio);
  assert.ok(blocks.length > 0, `the audio runs (states ${states}, ${rendered} blocks in all)`);
  assert.ok(
    blocks.every((block) => block.samples.every((sample) => sample === 0)),
    "silence",
  );
  page.assertQuiet();
  await page.close();
});
