// The browser edition's figures against their bars (make web-bench): the site's size as a browser
// fetches it compressed, then in headless Chromium the page load to the menu's first complete
// frame and a key to its repainted frame. Exit status 1 when a bar is missed.
import fs from "node:fs";
import path from "node:path";
import zlib from "node:zlib";

import { SITE, launchBrowser, openSite, scratchDirectory, sendKey, startSite, waitForKeyWait }
  from "./support.mjs";

const SITE_BAR_BYTES = 64 * 1024;
const LOAD_BAR_MS = 50;
const KEY_BAR_MS = 16;
const LOADS = 7;
const KEYS = 60;

let missed = false;

function figure(what, value, bar, unit) {
  const over = value > bar;
  missed ||= over;
  console.log(`${what.padEnd(34)} ${value.toFixed(1).padStart(9)} ${unit.padEnd(3)} bar ${bar} ${unit}` +
              (over ? "   MISSED" : ""));
}

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = sorted.length >> 1;
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
}

// Every file of the site, gzipped at the strongest level.
function siteSize() {
  if (!SITE || !fs.existsSync(path.join(SITE, "index.html"))) {
    console.error(`no built site at ${SITE} (make web, and MORVEX_WEB_SITE naming it)`);
    process.exit(2);
  }
  let total = 0;
  for (const name of fs.readdirSync(SITE).sort()) {
    const file = path.join(SITE, name);
    if (!fs.statSync(file).isFile()) continue;
    const bytes = fs.readFileSync(file);
    const gzipped = zlib.gzipSync(bytes, { level: 9 }).length;
    total += gzipped;
    console.log(`  ${name.padEnd(24)} ${String(bytes.length).padStart(8)} B ` +
                `${String(gzipped).padStart(8)} B gzipped`);
  }
  figure("site, gzipped", total / 1024, SITE_BAR_BYTES / 1024, "kB");
}

// Each load on a fresh profile: from the navigation's start to the menu's first frame.
async function loadAndKeys(url) {
  const loads = [];
  let keyToFrame = [];
  for (let run = 0; run < LOADS; ++run) {
    const browser = await launchBrowser(scratchDirectory("morvex-bench-"));
    try {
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
    console.log(`only ${keyToFrame.length} of ${KEYS} keys were timed to a frame`);
    missed = true;
  } else {
    figure(`key to repainted frame, median/${KEYS}`, median(keyToFrame), KEY_BAR_MS, "ms");
  }
}

siteSize();
const server = await startSite();
try {
  await loadAndKeys(server.url);
} finally {
  server.close();
}
process.exit(missed ? 1 : 0);
