// The site's first menu frame against the reference page's (reference_page/), which fetches the
// same files and only draws that frame, and against the font floor page's, which fetches the font
// alone and draws it: all served together from a copy of the site, each load on a fresh profile,
// taken in turn; plain, then as a mid-range phone on Slow 4G. Given an
// earlier build of the site (MORVEX_WEB_SITE_BEFORE, as `make web-bench BEFORE=folder` passes it),
// the site is also held to that, served beside it in the same rounds, so that a change is
// measured before and after on the same machine at the same time.
import fs from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";

import { serve } from "../../src/web/tools/serve.mjs";
import { figure, median } from "./bench_figures.mjs";
import { SITE, launchBrowser, openSite, scratchDirectory, waitForKeyWait } from "./support.mjs";

const REFERENCE_PAGE = fileURLToPath(new URL("reference_page/", import.meta.url));
const SITE_BEFORE = process.env.MORVEX_WEB_SITE_BEFORE;
// The site's font, which the build writes beside the page's script, for the yardsticks.
const SCREEN_FONT = process.env.MORVEX_SCREEN_FONT;
// The earlier site is in a folder of the served one, as a site under a path of its host is.
const BEFORE_PATH = "before/";
const LOADS = 7;
const RATIO_BAR = 1.5;
const WAIT_LIMIT_MS = 60000;
// DevTools' "Slow 4G" and a phone's CPU, a quarter of this machine's.
const PHONE = {
  cpuSlowdown: 4,
  network: {
    offline: false,
    latency: 150 * 3.75,
    downloadThroughput: (1.6 * 1000 * 1000 * 0.9) / 8,
    uploadThroughput: (750 * 1000 * 0.9) / 8,
  },
};

// The menu's cells as the site shows them, byte and attribute for each.
async function menuCells(url) {
  const profile = scratchDirectory("morvex-bench-");
  const browser = await launchBrowser(profile);
  try {
    const page = await openSite(browser, url);
    const { cells, menu } = await page.evaluate(() => ({
      cells: Array.from(window.morvexPage.cells()),
      menu: window.morvexPage.menuWaits(),
    }));
    if (!menu) throw new Error("the site's first wait is not the menu");
    page.assertQuiet();
    return Buffer.from(cells);
  } finally {
    await browser.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
}

// The site and the reference page side by side, in a folder of their own; the reference page's
// cells are the menu's as the site beside it shows them.
async function bothPages() {
  const folder = scratchDirectory("morvex-bench-pages-");
  fs.cpSync(SITE, folder, { recursive: true });
  for (const name of fs.readdirSync(REFERENCE_PAGE))
    fs.copyFileSync(path.join(REFERENCE_PAGE, name), path.join(folder, name));
  const server = await serve(folder);
  server.url = `http://127.0.0.1:${server.address().port}/`;
  server.folder = folder;
  fs.writeFileSync(path.join(folder, "cells.bin"), await menuCells(server.url));
  fs.copyFileSync(SCREEN_FONT, path.join(folder, "font.bin"));
  if (SITE_BEFORE) fs.cpSync(SITE_BEFORE, path.join(folder, BEFORE_PATH), { recursive: true });
  return server;
}

// The page keeps its first frame's time; it is read once the menu waits for a key.
async function siteFirstFrame(page) {
  await waitForKeyWait(page, 0);
  return page.evaluate(() => window.morvexPage.timings().firstFrame);
}

async function referenceFirstFrame(page) {
  await page.waitForFunction(() => window.referenceFirstFrame !== undefined, {
    timeout: WAIT_LIMIT_MS,
  });
  return page.evaluate(() => window.referenceFirstFrame);
}

const PAGES = {
  site: { path: "", firstFrame: siteFirstFrame },
  before: { path: BEFORE_PATH, firstFrame: siteFirstFrame },
  reference: { path: "reference.html", firstFrame: referenceFirstFrame },
  floor: { path: "font_floor.html", firstFrame: referenceFirstFrame },
};

// One cold load on a fresh profile, throttled from before the navigation when `phone` is given:
// the time from the navigation's start to the first frame.
async function load(url, which, phone) {
  const profile = scratchDirectory("morvex-bench-");
  const browser = await launchBrowser(profile);
  try {
    const page = await browser.newPage();
    page.setDefaultTimeout(WAIT_LIMIT_MS);
    if (phone) {
      const cdp = await page.createCDPSession();
      await cdp.send("Network.enable");
      await cdp.send("Network.emulateNetworkConditions", phone.network);
      await cdp.send("Emulation.setCPUThrottlingRate", { rate: phone.cpuSlowdown });
    }
    await page.goto(url + PAGES[which].path, { waitUntil: "load" });
    return await PAGES[which].firstFrame(page);
  } finally {
    await browser.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
}

async function compare(url, what, phone) {
  const pages = ["site", "reference", "floor", ...(SITE_BEFORE ? ["before"] : [])];
  const times = Object.fromEntries(pages.map((which) => [which, []]));
  for (let run = 0; run < LOADS; ++run) {
    // Each goes first in turn, so that none always meets a machine just woken.
    const order = pages.map((_, index) => pages[(run + index) % pages.length]);
    for (const which of order) times[which].push(await load(url, which, phone));
  }
  const [site, reference, floor] = [times.site, times.reference, times.floor].map(median);
  console.log(
    `first menu frame${what}, median/${LOADS}: the site ${site.toFixed(1)} ms, ` +
      `the reference page ${reference.toFixed(1)} ms, the font floor page ${floor.toFixed(1)} ms` +
      (SITE_BEFORE ? `, the earlier site ${median(times.before).toFixed(1)} ms` : ""),
  );
  figure("  site against the reference page", site / reference, RATIO_BAR, "x", { decimals: 2 });
  figure("  site against the font floor page", site / floor, RATIO_BAR, "x", { decimals: 2 });
  if (SITE_BEFORE)
    console.log(
      `  site against the earlier site: ${(site / median(times.before)).toFixed(2)} x ` +
        `(the earlier against the font floor page ${(median(times.before) / floor).toFixed(2)} x)`,
    );
}

export async function firstFrameFigures() {
  const server = await bothPages();
  try {
    await compare(server.url, "", null);
    await compare(server.url, ", Slow 4G and a 4 x slower CPU", PHONE);
  } finally {
    server.close();
    fs.rmSync(server.folder, { recursive: true, force: true });
  }
}
