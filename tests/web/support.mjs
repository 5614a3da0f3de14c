// What the browser tests share: the site on a local server, Debian's Chromium or Firefox ESR
// (MORVEX_TEST_BROWSER=firefox, driven through WebDriver BiDi) under puppeteer-core with a
// profile of the test's own, keys sent as the browser's own key events, and the terminal
// edition's frames for the same keys. Whatever a test opens is closed when it ends, however it
// ends, and every wait is for a condition, named when it runs out.
import assert from "node:assert/strict";
import { execFileSync, spawn } from "node:child_process";
import fs from "node:fs";
import http from "node:http";
import os from "node:os";
import path from "node:path";
import puppeteer from "puppeteer-core";

import { serve } from "../../src/web/tools/serve.mjs";
import { WAIT_LIMIT_MS, waitFor } from "./waits.mjs";

export const SITE = process.env.MORVEX_WEB_SITE;
// The screen font, 16 bytes a glyph in code page 852 order, which the build puts in the page.
export const SCREEN_FONT = process.env.MORVEX_SCREEN_FONT;
const REFERENCE_FRAMES = process.env.MORVEX_REFERENCE_FRAMES;
export const STARTER_DICTIONARY = process.env.STARTER_DICTIONARY;
const CHROMIUM = process.env.CHROMIUM || "/usr/lib/chromium/chromium";
const FIREFOX = process.env.FIREFOX || "/usr/bin/firefox-esr";
export const BROWSER = process.env.MORVEX_TEST_BROWSER || "chromium";
// Dead keys and input methods are driven through Chromium's own protocol; no other browser's
// driver composes text, so there a composed letter is typed as the letter itself.
export const COMPOSES = BROWSER === "chromium";
// Longer than any call into a browser takes even on a loaded machine: one that has not answered by
// then never will, and the test fails naming the call rather than waiting for ctest's limit.
const CALL_LIMIT_MS = 60000;

export const COLUMNS = 80;
export const ROWS = 25;

// The PC keys the tests type, as the terminal edition receives them: character and scan code.
const PC_KEYS = {
  Enter: [13, 0],
  Backspace: [8, 0],
  Escape: [27, 0],
  Tab: [9, 0],
  ArrowUp: [0, 0x48],
  ArrowDown: [0, 0x50],
  ArrowLeft: [0, 0x4b],
  ArrowRight: [0, 0x4d],
  Home: [0, 0x47],
  End: [0, 0x4f],
  PageUp: [0, 0x49],
  PageDown: [0, 0x51],
  Insert: [0, 0x52],
  Delete: [0, 0x53],
  F1: [0, 0x3b],
  F10: [0, 0x44],
  F12: [0, 0x86],
};

// A PulseAudio of the test's own, sounding into a null sink, for a browser that plays sound only
// through a sound server (Firefox); null where none starts. `stop()` ends it.
export async function privateSoundServer() {
  const directory = scratchDirectory("morvex-pulse-");
  const socket = path.join(directory, "native");
  let server;
  try {
    server = spawn(
      "pulseaudio",
      [
        "-n",
        "--daemonize=no",
        "--exit-idle-time=-1",
        "--disable-shm=1",
        "--load=module-null-sink sink_name=morvex_test",
        `--load=module-native-protocol-unix socket=${socket} auth-anonymous=1`,
      ],
      { env: { ...process.env, XDG_RUNTIME_DIR: directory, HOME: directory }, stdio: "ignore" },
    );
  } catch {
    return null;
  }
  let running = true;
  const ended = new Promise((resolve) => server.once("exit", resolve).once("error", resolve));
  ended.then(() => (running = false));
  try {
    await waitFor("PulseAudio's socket", () => !running || fs.existsSync(socket));
  } catch (error) {
    server.kill();
    throw error;
  }
  // One that ends before it listens, or is not installed, is none.
  if (!running) return null;
  return {
    env: { PULSE_SERVER: `unix:${socket}` },
    stop: () => {
      server.kill();
      return ended;
    },
  };
}

// A directory of the test's own, removed when the process exits, as browsers' profiles are tens
// of megabytes each; kept when a test failed, for a look at what it left.
const scratch = [];
process.once("exit", (code) => {
  if (code !== 0) return;
  for (const directory of scratch) fs.rmSync(directory, { recursive: true, force: true });
});

export function scratchDirectory(prefix) {
  const directory = fs.mkdtempSync(path.join(os.tmpdir(), prefix));
  scratch.push(directory);
  return directory;
}

// `closable` (a browser, a page or a server) closed once the test `t` ends, however it ends: a
// failed assertion leaves no browser to keep node from exiting, nor a page holding the next test's
// dictionaries. Closing it in the test as well is no fault.
export function closedAfter(t, closable) {
  t.after(() => closeUnlessClosed(closable));
  return closable;
}

async function closeUnlessClosed(closable) {
  if (closable instanceof http.Server) {
    if (closable.listening) closable.close();
    closable.closeAllConnections();
    return;
  }
  const page = typeof closable.isClosed === "function";
  if (page && (closable.isClosed() || !closable.browser().connected)) return;
  if (!page && !closable.connected) return;
  await closable.close();
}

// Waits until `condition`, run in the page with `args`, holds; past `timeout` ms it fails naming
// `what` it waited for.
export async function waitInPage(
  page,
  what,
  condition,
  { timeout = WAIT_LIMIT_MS, polling } = {},
  ...args
) {
  try {
    await page.waitForFunction(condition, { timeout, ...(polling && { polling }) }, ...args);
  } catch (error) {
    if (error.name !== "TimeoutError") throw error;
    throw new Error(`waited ${timeout} ms for ${what}`, { cause: error });
  }
}

export async function startSite() {
  assert.ok(SITE && fs.existsSync(path.join(SITE, "index.html")), `no built site at ${SITE}`);
  const server = await serve(SITE);
  server.url = `http://127.0.0.1:${server.address().port}/`;
  return server;
}

// A browser on the profile in `profile` (kept across restarts when the test passes the same one);
// its downloads go to `browser.downloads`, a folder of its own.
// `env` adds to the browser's environment.
export async function launchBrowser(profile, { env = {} } = {}) {
  const downloads = scratchDirectory("morvex-downloads-");
  const environment = { ...process.env, ...env };
  const browser =
    BROWSER === "firefox"
      ? await launchFirefox(profile, downloads, environment)
      : await launchChromium(profile, downloads, environment);
  browser.downloads = downloads;
  return browser;
}

function launchFirefox(profile, downloads, env) {
  return puppeteer.launch({
    browser: "firefox",
    executablePath: FIREFOX,
    headless: true,
    userDataDir: profile,
    protocolTimeout: CALL_LIMIT_MS,
    env,
    extraPrefsFirefox: {
      "browser.download.folderList": 2,
      "browser.download.dir": downloads,
      "browser.download.useDownloadDir": true,
      "browser.download.always_ask_before_handling_new_types": false,
      "browser.download.alwaysOpenPanel": false,
      "browser.helperApps.neverAsk.saveToDisk":
        "application/octet-stream,text/tab-separated-values",
    },
  });
}

async function launchChromium(profile, downloads, env) {
  const browser = await puppeteer.launch({
    executablePath: CHROMIUM,
    headless: true,
    userDataDir: profile,
    protocolTimeout: CALL_LIMIT_MS,
    env,
    args: [
      ...(process.getuid && process.getuid() === 0 ? ["--no-sandbox"] : []),
      "--disable-background-networking",
      "--disable-component-update",
      "--disable-sync",
      "--disable-default-apps",
      "--no-first-run",
      "--no-default-browser-check",
      "--disable-dev-shm-usage",
    ],
  });
  const session = await browser.target().createCDPSession();
  await session.send("Browser.setDownloadBehavior", { behavior: "allow", downloadPath: downloads });
  return browser;
}

// Opens the site and waits for the menu's first wait. Everything the page writes to its console
// as an error, and every exception it throws, fails the test at `page.assertQuiet()`.
// `ignore` lists what a test's own instruments put in the console.
// `viewport` sets the window (size, device pixel ratio, touch) before the page loads.
export async function openSite(browser, url, { beforeLoad, ignore = [], viewport } = {}) {
  const page = await browser.newPage();
  if (viewport) await page.setViewport(viewport);
  const problems = [];
  page.on("console", (message) => {
    const text = message.text();
    if (
      (message.type() === "error" || message.type() === "warn") &&
      !ignore.some((pattern) => pattern.test(text))
    )
      problems.push(`console ${message.type()}: ${text}`);
  });
  page.on("pageerror", (error) => problems.push(`page error: ${error.message}`));
  page.problems = problems;
  page.assertQuiet = () => assert.deepEqual(problems, [], "the page reported problems");
  page.cdp = BROWSER === "chromium" ? await page.createCDPSession() : null;
  if (beforeLoad) await page.evaluateOnNewDocument(beforeLoad);
  try {
    await page.goto(url, { waitUntil: "load" });
    await waitForKeyWait(page, 0);
  } catch (error) {
    // Left open, it would hold the dictionaries from the browser's next page.
    await page.close();
    throw error;
  }
  return page;
}

// Until the dictionary tools may be used: the menu waits, and the dictionaries are in, which the
// page may finish after the menu's first wait.
export function toolsUsable(page) {
  return waitInPage(
    page,
    "the dictionary tools to be usable",
    () => !document.getElementById("import").disabled,
  );
}

// Opens the dictionary tools' panel from its button, as a learner does, unless it is open; and
// closes it, which gives the keys back to the program.
export async function openTools(page) {
  await toolsUsable(page);
  if (await page.$eval("#dictionaries", (panel) => panel.hidden)) await page.click("#tools-open");
}

export async function closeTools(page) {
  await page.click("#tools-close");
}

// Chooses `file` in the import control, as a learner does, and waits until the page has taken it
// in: it shows the file's name then, and has put its suggestion for the dictionary's name, which
// the browser may do after the upload has returned. The control is emptied first, so that the
// page hears of a file chosen again, and shows no earlier file's name meanwhile.
export async function chooseImportFile(page, file) {
  await page.$eval("#import-file", (input) => (input.value = ""));
  await page.$eval("#import-chosen", (chosen) => (chosen.textContent = ""));
  await (await page.$("#import-file")).uploadFile(file);
  const name = path.basename(file);
  await waitInPage(
    page,
    `the page to take in ${name}`,
    (shown) => document.getElementById("import-chosen").textContent === shown,
    {},
    name,
  );
}

// Imports `file` under `name` through the page's control, as a learner does while the menu
// waits; the report it gives, whether it refused the file, and the question it asked first where
// the name is taken, answered with `replace`.
export async function importFile(page, file, name, { replace = true } = {}) {
  await openTools(page);
  await chooseImportFile(page, file);
  await page.$eval("#import-name", (input, value) => (input.value = value), name);
  await page.$eval("#import-report", (report) => (report.textContent = ""));
  await page.click("#import");
  const reported = () => document.getElementById("import-report").textContent !== "";
  await waitInPage(
    page,
    `the import of ${name} to report or ask`,
    () =>
      document.getElementById("import-report").textContent !== "" ||
      !document.getElementById("import-question").hidden,
  );
  let question = null;
  if (!(await page.evaluate(reported))) {
    question = await page.$eval("#import-question-text", (text) => text.textContent);
    await page.click(replace ? "#import-replace" : "#import-keep");
    await waitInPage(page, `the import of ${name} to report`, reported);
  }
  const report = await page.$eval("#import-report", (shown) => ({
    text: shown.textContent,
    refused: shown.classList.contains("refused"),
  }));
  await closeTools(page);
  return { ...report, question };
}

// What the dictionaries panel reports, once it has.
export async function panelReport(page) {
  await waitInPage(
    page,
    "the panel's report",
    () => document.getElementById("import-report").textContent !== "",
  );
  return page.$eval("#import-report", (shown) => shown.textContent);
}

// The records of the dictionary `name` (or its file of another `extension`) as the browser's
// storage holds them, read straight from IndexedDB, or null where it has none.
export function storedBytes(page, name, extension = ".slv") {
  return page.evaluate(
    (file) =>
      new Promise((resolve, reject) => {
        const opening = indexedDB.open("morvex", 1);
        opening.onerror = () => reject(opening.error);
        opening.onsuccess = () => {
          const reading = opening.result.transaction("files").objectStore("files").get(file);
          reading.onsuccess = () => {
            opening.result.close();
            resolve(
              reading.result === undefined ? null : Array.from(new Uint8Array(reading.result)),
            );
          };
        };
      }),
    `/slovniky/${name}${extension}`,
  );
}

// Waits until the program waits for a key more times than `waitsBefore`, or has ended.
export async function waitForKeyWait(page, waitsBefore) {
  await waitInPage(
    page,
    `the program to wait for key ${waitsBefore + 1} or end`,
    (before) =>
      window.morvexPage &&
      (window.morvexPage.ended() !== null ||
        (window.morvexPage.waitingForKey() && window.morvexPage.waits() > before)),
    { polling: "raf" },
    waitsBefore,
  );
}

export function pageState(page) {
  return page.evaluate(() => ({
    cells: Array.from(window.morvexPage.cells()),
    cursor: window.morvexPage.cursor(),
    waits: window.morvexPage.waits(),
    ended: window.morvexPage.ended(),
  }));
}

// One key as the browser gets it from a keyboard: a character with its text (which is how any
// layout, a dead key or a compose key delivers a letter), or a named key, or Ctrl and a letter.
export async function sendKey(page, key) {
  if (key.text !== undefined && !page.cdp) {
    // WebDriver types any character as a key of its own.
    await page.keyboard.type(key.text);
  } else if (key.text !== undefined) {
    await page.cdp.send("Input.dispatchKeyEvent", {
      type: "keyDown",
      key: key.text,
      text: key.text,
      unmodifiedText: key.text,
    });
    await page.cdp.send("Input.dispatchKeyEvent", { type: "keyUp", key: key.text });
  } else if (key.compose !== undefined) {
    // A dead key then the letter: the browser composes them, as an input method does.
    await page.cdp.send("Input.imeSetComposition", {
      text: key.mark,
      selectionStart: 1,
      selectionEnd: 1,
    });
    await page.cdp.send("Input.insertText", { text: key.compose });
  } else if (key.composeWord !== undefined) {
    // A phone keyboard's predictive text: the word grows letter by letter, then is committed.
    const word = [...key.composeWord];
    for (let length = 1; length <= word.length; ++length) {
      await page.cdp.send("Input.imeSetComposition", {
        text: word.slice(0, length).join(""),
        selectionStart: length,
        selectionEnd: length,
      });
    }
    await page.cdp.send("Input.insertText", { text: key.composeWord });
  } else if (key.bar !== undefined) {
    const character = key.bar.startsWith("^") ? key.bar.charCodeAt(1) - 96 : PC_KEYS[key.bar][0];
    await tapOn(page, `#keybar [data-key="${character}"]`);
  } else if (key.ctrl !== undefined) {
    await page.keyboard.down("Control");
    await page.keyboard.press(key.ctrl);
    await page.keyboard.up("Control");
  } else {
    await page.keyboard.press(key.name);
  }
}

// Types the keys of a script one by one, each once the program waits for it.
export async function typeKeys(page, script) {
  for (const key of keysOf(script)) {
    const { waits, ended } = await pageState(page);
    assert.equal(ended, null, "the run ended before its keys were typed");
    await sendKey(page, key);
    await waitForKeyWait(page, waits);
  }
}

// Defines readScreenCanvas() in the page (give it to openSite as `beforeLoad`): the screen's canvas
// as drawn, read through a copy so the page's own canvas stays as the page uses it.
export function definePixelReader() {
  window.readScreenCanvas = () => {
    const screen = document.getElementById("screen");
    const copy = document.createElement("canvas");
    copy.width = screen.width;
    copy.height = screen.height;
    const context = copy.getContext("2d", { willReadFrequently: true });
    context.drawImage(screen, 0, 0);
    const pixels = context.getImageData(0, 0, copy.width, copy.height).data;
    return { width: copy.width, height: copy.height, pixels: Array.from(pixels) };
  };
}

// The colour the canvas shows for the font pixel at `x`, `y` of the 640 x 400 screen, read at its
// middle whatever the scale the page draws at.
export function fontPixel(canvas, x, y) {
  const deviceX = Math.floor(((x + 0.5) * canvas.width) / 640);
  const deviceY = Math.floor(((y + 0.5) * canvas.height) / 400);
  const at = (deviceY * canvas.width + deviceX) * 4;
  return [canvas.pixels[at], canvas.pixels[at + 1], canvas.pixels[at + 2]];
}

// A tap on the middle of what `selector` finds, as a finger gives it.
export async function tapOn(page, selector) {
  const box = await (await page.$(selector)).boundingBox();
  await page.touchscreen.tap(box.x + box.width / 2, box.y + box.height / 2);
}

// A script of keys: "text:" types its characters one by one, "compose:" a dead key's mark and the
// letter it makes, "word:" a phone keyboard's composed word, committed at once, "bar:" taps the
// key bar's button for a key (Escape, Enter, ^d, ^f), a name presses that key, "^x" is Ctrl+x.
export function keysOf(script) {
  const keys = [];
  for (const item of script) {
    if (item.startsWith("text:")) for (const text of item.slice(5)) keys.push({ text });
    else if (item.startsWith("compose:")) {
      const [mark, letter] = [...item.slice(8)];
      keys.push(COMPOSES ? { mark, compose: letter } : { text: letter });
    } else if (item.startsWith("word:"))
      keys.push(COMPOSES ? { composeWord: item.slice(5) } : { text: item.slice(5) });
    else if (item.startsWith("bar:")) keys.push({ bar: item.slice(4) });
    else if (item.startsWith("^")) keys.push({ ctrl: item.slice(1) });
    else keys.push({ name: item });
  }
  return keys;
}

function referenceLine(key) {
  if (key.text !== undefined) return `text ${key.text}`;
  if (key.composeWord !== undefined) return `text ${key.composeWord}`;
  if (key.bar !== undefined)
    return referenceLine(key.bar.startsWith("^") ? { ctrl: key.bar.slice(1) } : { name: key.bar });
  if (key.compose !== undefined) return `text ${key.compose}`;
  if (key.ctrl !== undefined) return `key ${key.ctrl.charCodeAt(0) - 96} 0`;
  const pc = PC_KEYS[key.name];
  assert.ok(pc, `no PC key for ${key.name}`);
  return `key ${pc[0]} ${pc[1]}`;
}

function parseCells(hex) {
  return Array.from({ length: hex.length / 2 }, (_, at) => parseInt(hex.substr(at * 2, 2), 16));
}

// The terminal edition's frame at each wait for the keys, run in a directory holding the starter
// dictionary and the given files, as the browser's storage holds them; and the files it left.
export function referenceRun(keys, files = {}) {
  assert.ok(REFERENCE_FRAMES, "MORVEX_REFERENCE_FRAMES is not set");
  const directory = scratchDirectory("morvex-reference-");
  try {
    fs.copyFileSync(STARTER_DICTIONARY, path.join(directory, "TuLo.slv"));
    for (const [name, bytes] of Object.entries(files))
      fs.writeFileSync(path.join(directory, name), bytes);
    const output = execFileSync(REFERENCE_FRAMES, [directory], {
      input: keys.map(referenceLine).join("\n") + "\n",
      encoding: "utf8",
      maxBuffer: 1 << 28,
    });
    const frames = output
      .trim()
      .split("\n")
      .map((line) => {
        const parts = line.split(" ");
        if (parts[0] === "wait")
          return { cursor: [+parts[1], +parts[2]], cells: parseCells(parts[3]), ended: null };
        if (parts[0] === "end")
          return { cursor: [+parts[2], +parts[3]], cells: parseCells(parts[4]), ended: +parts[1] };
        return { exhausted: true };
      });
    const left = {};
    for (const name of fs.readdirSync(directory))
      left[name] = fs.readFileSync(path.join(directory, name));
    return { frames, files: left };
  } finally {
    fs.rmSync(directory, { recursive: true, force: true });
  }
}

// The rows of a grid as text, through the page's own code page table, for readable failures.
async function rowsOf(page, cells) {
  return page.evaluate((grid) => {
    const rows = [];
    for (let row = 0; row < 25; ++row) {
      let text = "";
      for (let column = 0; column < 80; ++column)
        text += String.fromCodePoint(Module._morvex_glyph(grid[(row * 80 + column) * 2]));
      rows.push(text);
    }
    return rows;
  }, cells);
}

// Asserts the page shows the frame cell for cell, characters and colours, and the cursor.
export async function assertFrame(page, state, expected, what) {
  if (state.cells.join() !== expected.cells.join()) {
    const shown = await rowsOf(page, state.cells);
    const wanted = await rowsOf(page, expected.cells);
    for (let index = 0; index < COLUMNS * ROWS; ++index) {
      const byte = state.cells[index * 2],
        colour = state.cells[index * 2 + 1];
      const wantedByte = expected.cells[index * 2],
        wantedColour = expected.cells[index * 2 + 1];
      if (byte !== wantedByte || colour !== wantedColour) {
        const row = Math.floor(index / COLUMNS);
        assert.fail(
          `${what}: cell ${(index % COLUMNS) + 1},${row + 1} is byte ${byte} colour ${colour}, ` +
            `the terminal edition shows byte ${wantedByte} colour ${wantedColour}\n` +
            `page:     |${shown[row]}|\nterminal: |${wanted[row]}|`,
        );
      }
    }
  }
  assert.deepEqual(state.cursor, expected.cursor, `${what}: the cursor`);
  assert.equal(state.ended, expected.ended, `${what}: the end of the run`);
}

// How many PC keys a key of a script gives the program: a composed word one for each letter.
function pcKeyCount(key) {
  return key.composeWord !== undefined ? [...key.composeWord].length : 1;
}

// Types the keys one by one, each once the program waits for it, and holds every frame it waits
// with, and the last, to the terminal edition's. `eachFrame` looks at the page at each of them.
export async function assertScreensMatch(page, script, files = {}, { eachFrame } = {}) {
  const keys = keysOf(script);
  const { frames, files: left } = referenceRun(keys, files);
  let state = await pageState(page);
  for (let index = 0, frame = 0; ; ++index) {
    const expected = frames[frame];
    const what = `after ${index} keys (${script.join(" ")})`;
    assert.ok(expected && !expected.exhausted, `the terminal edition has no frame ${frame}`);
    await assertFrame(page, state, expected, what);
    if (eachFrame) await eachFrame(page, what);
    if (expected.ended !== null || index === keys.length) break;
    await sendKey(page, keys[index]);
    await waitForKeyWait(page, state.waits);
    state = await pageState(page);
    frame += pcKeyCount(keys[index]);
  }
  return { state, files: left };
}
