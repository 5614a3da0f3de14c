// The browser edition's figures against their bars (make web-bench): the site's size as a browser
// fetches it compressed, then in headless Chromium the page load to the menu's first complete
// frame, a key to its repainted frame, a listing of 65535 entries against the terminal edition's
// (MORVEX_NATIVE_BENCH names the release's morvex-bench, which times that one), the first frame
// against a page that only draws it, plain and as a phone on Slow 4G, the screen on phones and a
// tablet with and without an on-screen keyboard, and Lighthouse's scores.
// Exit status 1 when a bar is missed. What it prints replaces the "make web-bench" section of
// PERFORMANCE.md.
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import path from "node:path";
import zlib from "node:zlib";

import { figure, median, miss, missedAny, writeSection } from "./bench_figures.mjs";
import { firstFrameFigures } from "./first_frame_bench.mjs";
import { lighthouseFigures } from "./lighthouse/lighthouse_bench.mjs";
import { viewportFigures } from "./viewport_bench.mjs";
import {
  SITE,
  importFile,
  launchBrowser,
  openSite,
  scratchDirectory,
  sendKey,
  startSite,
  waitForKeyWait,
} from "./support.mjs";

const SITE_BAR_BYTES = 64 * 1024;
const LOAD_BAR_MS = 50;
const KEY_BAR_MS = 16;
const LOADS = 7;
const KEYS = 60;
const LISTING_RATIO_BAR = 2;
const LISTINGS = 7;
const BIG_DICTIONARY = 65535;
const PERFORMANCE_FILE = new URL("../../PERFORMANCE.md", import.meta.url).pathname;

// The browser the figures are taken in, as it names itself.
let browserVersion = "headless Chromium";

// What a first visit fetches, gzipped at the strongest level: the files the service worker keeps
// at once, and itself; beside it, what the page fetches only when asked (the sharing).
function siteSize() {
  if (!SITE || !fs.existsSync(path.join(SITE, "index.html"))) {
    console.error(`no built site at ${SITE} (make web, and MORVEX_WEB_SITE naming it)`);
    process.exit(2);
  }
  const worker = fs.readFileSync(path.join(SITE, "sw.js"), "utf8");
  const listed = (name) => JSON.parse(new RegExp(`${name} ?= ?(\\[[^\\]]*\\])`).exec(worker)[1]);
  const gzipped = (name) =>
    zlib.gzipSync(fs.readFileSync(path.join(SITE, name)), { level: 9 }).length;
  const show = (names) => {
    let total = 0;
    for (const name of names) {
      const size = gzipped(name);
      total += size;
      console.log(
        `  ${name.padEnd(24)} ${String(fs.statSync(path.join(SITE, name)).size).padStart(8)} B ` +
          `${String(size).padStart(8)} B gzipped`,
      );
    }
    return total;
  };
  // The page is listed by the address it is fetched by.
  const pageNamed = (name) => (name === "./" ? "index.html" : name);
  const first = show([...listed("SITE_FILES").map(pageNamed), "sw.js"]);
  figure("site at the first visit, gzipped", first / 1024, SITE_BAR_BYTES / 1024, "kB");
  console.log(
    `  kept from the second visit on: ${(show(listed("LATER")) / 1024).toFixed(1)} kB gzipped`,
  );
}

// Each load on a fresh profile: from the navigation's start to the menu's first frame.
async function loadAndKeys(url) {
  const loads = [];
  let keyToFrame = [];
  for (let run = 0; run < LOADS; ++run) {
    const browser = await launchBrowser(scratchDirectory("morvex-bench-"));
    try {
      if (run === 0) browserVersion = `headless ${await browser.version()}`;
      const page = await openSite(browser, url);
      const { firstFrame } = await page.evaluate(() => window.morvexPage.timings());
      loads.push(firstFrame);
      if (run === LOADS - 1) {
        // Down and up the menu, each key waited for to its frame.
        for (let key = 0; key < KEYS; ++key) {
          const waits = await page.evaluate(() => window.morvexPage.waits());
          await sendKey(page, { name: key % 2 ? "ArrowUp" : "ArrowDown" });
          await waitForKeyWait(page, waits);
        }
        keyToFrame = (await page.evaluate(() => window.morvexPage.timings())).keyToFrame;
        page.assertQuiet();
      }
    } finally {
      await browser.close();
    }
  }
  figure(`page load to menu frame, median/${LOADS}`, median(loads), LOAD_BAR_MS, "ms");
  if (keyToFrame.length < KEYS) {
    miss(`only ${keyToFrame.length} of ${KEYS} keys were timed to a frame`);
  } else {
    figure(`key to repainted frame, median/${KEYS}`, median(keyToFrame), KEY_BAR_MS, "ms");
  }
}

// A dictionary of `entries` verbs, the starter's round and round, as TSV text.
function bigWordList(entries) {
  const verbs = fs
    .readFileSync(path.join(SITE, "TuLo.tsv"), "utf8")
    .split("\n")
    .filter((line) => line !== "" && !line.startsWith("#"));
  const lines = Array.from({ length: entries }, (_, entry) => verbs[entry % verbs.length]);
  const file = path.join(scratchDirectory("morvex-bench-list-"), "velky.tsv");
  fs.writeFileSync(file, lines.join("\n") + "\n");
  return file;
}

// In the page, as its own keys arrive: the name and Enter, then a space for each pause, typed
// ahead or each once its pause is shown; the time from the first key to the frame with the
// footer. Frames are seen as the page's text layer changes with them.
function timeListing(page, name, answerEachPause) {
  return page.evaluate(
    (name, answerEachPause) =>
      new Promise((resolve) => {
        const input = document.getElementById("keys");
        const type = (text) => {
          input.value = text;
          input.dispatchEvent(new Event("input"));
        };
        const shown = window.morvexPage;
        let answeredFrame = -1;
        const observer = new MutationObserver(() => {
          const row = shown.cursor()[1];
          if (row > 1 && shown.rowText(row - 1).includes("stiskni ENTER")) {
            observer.disconnect();
            resolve(performance.now() - start);
          } else if (
            answerEachPause &&
            shown.frames() !== answeredFrame &&
            shown.rowText(24).includes("Výpis  pozastaven")
          ) {
            answeredFrame = shown.frames();
            type(" ");
          }
        });
        observer.observe(document.getElementById("screen-text"), {
          subtree: true,
          childList: true,
          characterData: true,
        });
        const start = performance.now();
        type(name);
        input.dispatchEvent(new KeyboardEvent("keydown", { key: "Enter", bubbles: true }));
        if (!answerEachPause) for (let pause = 0; pause < 11; ++pause) type(" ");
      }),
    name,
    answerEachPause,
  );
}

async function listings(url, native) {
  const browser = await launchBrowser(scratchDirectory("morvex-bench-"));
  try {
    const page = await openSite(browser, url);
    const report = await importFile(page, bigWordList(BIG_DICTIONARY), "velky");
    if (report.refused) throw new Error(`the big dictionary was refused: ${report.text}`);
    for (const [what, answerEachPause] of [
      ["each pause answered", true],
      ["pause keys typed ahead", false],
    ]) {
      const times = [];
      for (let run = 0; run < LISTINGS; ++run) {
        let waits = await page.evaluate(() => window.morvexPage.waits());
        await sendKey(page, { text: "s" });
        await waitForKeyWait(page, waits);
        times.push(await timeListing(page, "velky", answerEachPause));
        waits = await page.evaluate(() => window.morvexPage.waits());
        await sendKey(page, { name: "Enter" });
        await waitForKeyWait(page, waits);
      }
      const key = answerEachPause ? "answered" : "typed_ahead";
      console.log(
        `listing ${BIG_DICTIONARY} entries, ${what}: ${median(times).toFixed(1)} ms, ` +
          `the terminal edition ${native[key].toFixed(1)} ms`,
      );
      figure(`  against the terminal edition`, median(times) / native[key], LISTING_RATIO_BAR, "x");
    }
    page.assertQuiet();
  } finally {
    await browser.close();
  }
}

// The terminal edition's two listing medians, from the release's benchmark.
function nativeListing() {
  const bench = process.env.MORVEX_NATIVE_BENCH;
  if (!bench) {
    console.error("MORVEX_NATIVE_BENCH names no morvex-bench (make web-bench builds it)");
    process.exit(2);
  }
  const medians = {};
  for (const line of execFileSync(bench, ["--listing"], { encoding: "utf8" }).trim().split("\n")) {
    const [key, value] = line.split(" ");
    medians[key] = Number(value);
  }
  return medians;
}

siteSize();
const native = nativeListing();
const server = await startSite();
try {
  await loadAndKeys(server.url);
  await viewportFigures(server.url);
  await listings(server.url, native);
  await firstFrameFigures();
  await lighthouseFigures(server.url);
} finally {
  server.close();
}
writeSection(PERFORMANCE_FILE, "make web-bench", browserVersion);
console.error(`Written into ${PERFORMANCE_FILE}.`);
process.exit(missedAny() ? 1 : 0);
