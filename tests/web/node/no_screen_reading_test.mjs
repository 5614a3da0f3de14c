// The page learns what the program does from what the program tells it (program_events.js),
// never from the screen: outside the screen's own modules, which draw the grid and give its rows
// to the reader (and to the browser tests, which read it back), nothing names the grid's cells,
// its rows' text or the cursor's column.
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { test } from "node:test";

const PAGE = new URL("../../../src/web/page/", import.meta.url);
const SCREEN_MODULES = new Set(["screen_raster.js", "screen.js"]);
const GRID_READING = /\bcells\b|\browText\b|\.column\b|\bKonec\b/;
// Comments may name anything; blanked line for line, so that a finding names its line.
const withoutComments = (text) =>
  text
    .replace(/\/\*[\s\S]*?\*\//g, (comment) => comment.replace(/[^\n]/g, ""))
    .replace(/\/\/.*$/gm, "");

function gridReadings(name) {
  return withoutComments(fs.readFileSync(new URL(name, PAGE), "utf8"))
    .split("\n")
    .map((line, index) => ({ line, at: `${name}:${index + 1}` }))
    .filter(({ line }) => GRID_READING.test(line));
}

test("no page module outside the screen reads the screen", () => {
  const modules = fs.readdirSync(PAGE).filter((name) => path.extname(name) === ".js");
  assert.ok(modules.includes("page.js") && modules.includes("reader.js"), "the page's modules");
  const found = modules.filter((name) => !SCREEN_MODULES.has(name)).flatMap(gridReadings);
  assert.deepEqual(found, []);
});

test("the check finds what it looks for", () => {
  const reading = gridReadings("screen.js");
  assert.ok(
    reading.some(({ line }) => /raster\.cells/.test(line)),
    "the screen's own reading",
  );
});
