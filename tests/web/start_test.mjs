// The page's start where the program cannot run: without WebAssembly (iOS's Lockdown Mode turns it
// off) the one reason and nothing started, a fault inside the program one line without a status
// number, and without JavaScript a Czech line instead of a black page with a dead button; and the
// icon iOS puts on a home screen.
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { after, before, test } from "node:test";

import {
  BROWSER,
  SITE,
  closedAfter,
  launchBrowser,
  scratchDirectory,
  startSite,
  waitInPage,
} from "./support.mjs";

let server;

before(async () => {
  server = await startSite();
});

after(() => server?.close());

// The page loaded on a fresh profile, with `beforeLoad` run in it first.
async function loaded(t, { beforeLoad, javaScript = true } = {}) {
  const browser = closedAfter(t, await launchBrowser(scratchDirectory("morvex-profile-")));
  const page = await browser.newPage();
  if (!javaScript) await page.setJavaScriptEnabled(false);
  if (beforeLoad) await page.evaluateOnNewDocument(beforeLoad);
  await page.goto(server.url, { waitUntil: "load" });
  return page;
}

// What the learner sees beside the screen: the lines shown, the dictionaries' button, the screen.
function shown(page) {
  return page.evaluate(() => {
    const visible = (element) => element.getClientRects().length > 0;
    // A noscript's paragraph is an element only while scripts are off.
    const lines = [
      ...document.querySelectorAll("#message, #ended-text, #other-tab-text, noscript p"),
    ]
      .filter((element) => element && visible(element))
      .map((element) => element.textContent);
    return {
      lines,
      button: visible(document.getElementById("tools-open")),
      screen: getComputedStyle(document.getElementById("screen")).visibility === "visible",
    };
  });
}

const lineShown = (page) =>
  waitInPage(page, "a line under the screen", () =>
    ["message", "ended"].some((id) => !document.getElementById(id).hidden),
  );

test("without WebAssembly the page gives that reason alone and starts nothing", async (t) => {
  const page = await loaded(t, { beforeLoad: () => delete window.WebAssembly });
  await lineShown(page);
  const { lines, button, screen } = await shown(page);
  assert.equal(lines.length, 1, lines.join(" | "));
  assert.match(lines[0], /^Prohlížeč nespouští WebAssembly .*Lockdown/);
  assert.deepEqual({ button, screen }, { button: false, screen: false });
});

test("a fault inside the program ends the run with one line and no status number", async (t) => {
  const page = await loaded(t, {
    beforeLoad: () => {
      const refuse = () => Promise.reject(new Error("refused by the test"));
      WebAssembly.instantiateStreaming = refuse;
      WebAssembly.instantiate = refuse;
    },
  });
  await lineShown(page);
  assert.deepEqual((await shown(page)).lines, ["Program narazil na vnitřní chybu."]);
  assert.equal(await page.evaluate(() => window.morvexPage.ended()), -1);
});

test(
  "without JavaScript the page says so in Czech and shows no dead button",
  { skip: BROWSER !== "chromium" && "only Chromium lets a test turn JavaScript off" },
  async (t) => {
    const page = await loaded(t, { javaScript: false });
    const { lines, button, screen } = await shown(page);
    assert.equal(lines.length, 1, lines.join(" | "));
    assert.match(lines[0], /^morvex běží jen se zapnutým JavaScriptem/);
    assert.deepEqual({ button, screen }, { button: false, screen: false });
  },
);

test("the home-screen icon is a 180 px PNG the service worker does not fetch", async () => {
  const html = fs.readFileSync(path.join(SITE, "index.html"), "utf8");
  const name = /<link rel="apple-touch-icon" href="([^"]+)">/.exec(html)?.[1];
  assert.ok(name, "index.html names an apple-touch-icon");
  const response = await fetch(server.url + name);
  assert.equal(response.headers.get("content-type"), "image/png");
  const png = Buffer.from(await response.arrayBuffer());
  assert.deepEqual(png.subarray(0, 8), Buffer.from([137, 80, 78, 71, 13, 10, 26, 10]));
  assert.equal(png.toString("latin1", 12, 16), "IHDR");
  assert.deepEqual([png.readUInt32BE(16), png.readUInt32BE(20)], [180, 180]);
  assert.doesNotMatch(fs.readFileSync(path.join(SITE, "sw.js"), "utf8"), new RegExp(name));
});
