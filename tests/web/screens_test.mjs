// The browser edition's screens against the terminal edition's, cell for cell, for the main
// scenarios, and how the page draws them: glyphs, colours, blink and the text layer.
import assert from "node:assert/strict";
import fs from "node:fs";
import { after, before, describe, test } from "node:test";
import zlib from "node:zlib";

import {
  COLUMNS,
  ROWS,
  SCREEN_FONT,
  assertScreensMatch,
  closedAfter,
  definePixelReader,
  fontPixel,
  keysOf,
  launchBrowser,
  openSite,
  pageState,
  referenceRun,
  scratchDirectory,
  sendKey,
  startSite,
  toolsUsable,
  typeKeys,
  waitForKeyWait,
  waitInPage,
} from "./support.mjs";
import {
  CURSOR_KEYS,
  CZECH_DICTIONARY_DRILLED,
  MENU_HELP_END,
  STARTER_LISTING,
} from "./scenarios.mjs";

// The VGA text palette the page is to draw in, by colour number.
const PALETTE = [
  [0x00, 0x00, 0x00],
  [0x00, 0x00, 0xaa],
  [0x00, 0xaa, 0x00],
  [0x00, 0xaa, 0xaa],
  [0xaa, 0x00, 0x00],
  [0xaa, 0x00, 0xaa],
  [0xaa, 0x55, 0x00],
  [0xaa, 0xaa, 0xaa],
  [0x55, 0x55, 0x55],
  [0x55, 0x55, 0xff],
  [0x55, 0xff, 0x55],
  [0x55, 0xff, 0xff],
  [0xff, 0x55, 0x55],
  [0xff, 0x55, 0xff],
  [0xff, 0xff, 0x55],
  [0xff, 0xff, 0xff],
];

let server;
let browser;

before(async () => {
  server = await startSite();
  browser = await launchBrowser(scratchDirectory("morvex-profile-"));
});

after(async () => {
  await browser?.close();
  server?.close();
});

// A page of the suite's browser, closed when the test `t` ends: one left open would hold the
// dictionaries, and the next test's page would wait for them.
async function openPage(t, options) {
  return closedAfter(t, await openSite(browser, server.url, options));
}

// Each scenario on a fresh page of its own; the storage it leaves does not matter to the next,
// which starts from the menu and uses dictionaries of its own names. `atEnd` looks at the page
// once the run has ended.
async function scenario(t, script, atEnd) {
  const page = await openPage(t);
  const result = await assertScreensMatch(page, script);
  if (atEnd) await atEnd(page);
  page.assertQuiet();
  return result;
}

// Until the blink has gone through a whole period: the page's own clock has run on and drawn.
async function blinkPeriod(page) {
  const phase = await page.evaluate(() => window.morvexPage.blinkVisible());
  for (const visible of [!phase, phase])
    await waitInPage(
      page,
      `the blink to turn ${visible ? "on" : "off"}`,
      (want) => window.morvexPage.blinkVisible() === want,
      {},
      visible,
    );
}

// The end leaves the last frame with the status beside it, and a new start gives a new run.
async function assertEndOffersNewStart(page, text) {
  const ended = await page.$eval("#ended", (section) => ({
    hidden: section.hidden,
    text: section.querySelector("#ended-text").textContent,
  }));
  assert.deepEqual(ended, { hidden: false, text });
  const last = await pageState(page);
  await blinkPeriod(page);
  assert.deepEqual((await pageState(page)).cells, last.cells, "the last frame stays");
  await Promise.all([page.waitForNavigation(), page.click("#restart")]);
  await waitForKeyWait(page, 0);
  const fresh = await pageState(page);
  assert.equal(fresh.ended, null);
  assert.equal(await page.evaluate(() => window.morvexPage.menuWaits()), true);
}

describe("the screens are the terminal edition's", () => {
  test("the menu, the help page and the end key", async (t) => {
    const { state } = await scenario(t, MENU_HELP_END, (page) =>
      assertEndOffersNewStart(page, "Program skončil."),
    );
    assert.equal(state.ended, 0);
  });

  // The page draws the program's first frame as the build took it before the program has loaded;
  // here the program never loads, and the frame is still the terminal edition's menu, cell for cell.
  test("before the program has loaded, the page shows its first frame", async (t) => {
    const page = closedAfter(t, await browser.newPage());
    await page.evaluateOnNewDocument(() => {
      const never = () => new Promise(() => {});
      Object.assign(WebAssembly, { instantiateStreaming: never, instantiate: never });
    });
    await page.goto(server.url, { waitUntil: "load" });
    await waitInPage(
      page,
      "the first frame",
      () => window.morvexPage.timings().firstFrame !== null,
    );
    const shown = await page.evaluate(() => ({
      cells: Array.from(window.morvexPage.cells()),
      cursor: window.morvexPage.cursor(),
      frames: window.morvexPage.frames(),
    }));
    const [menu] = referenceRun([]).frames;
    assert.deepEqual(shown.cursor, menu.cursor);
    assert.equal(shown.frames, 0, "no frame of the program's yet");
    assert.deepEqual(shown.cells, Array.from(menu.cells), "the menu's cells");
    const canvas = await page.$eval("#screen", (screen) => [screen.width, screen.height]);
    assert.ok(canvas[0] >= 640 && canvas[1] >= 400, `the view is laid out: ${canvas}`);
  });

  test("a cursor key at the menu gives its two codes: 0, then the scan code 'H' of Up", async (t) => {
    await scenario(t, CURSOR_KEYS);
  });

  // What the program tells the page at the menu: that it waits, and whether a dictionary is open
  // (the listing leaves its own open; a drill closes it).
  const told = (page) =>
    page.evaluate(() => [window.morvexPage.menuWaits(), window.morvexPage.dictionaryOpen()]);

  test("the listing of the starter dictionary with its blinking pauses", async (t) => {
    await scenario(t, STARTER_LISTING, async (page) =>
      assert.deepEqual(await told(page), [true, true]),
    );
  });

  test("a dictionary created with Czech letters, then drilled right and wrong", async (t) => {
    await scenario(t, [...CZECH_DICTIONARY_DRILLED, "text:k"]);
  });

  test("back at the menu from a drill, no dictionary is open", async (t) => {
    await scenario(t, CZECH_DICTIONARY_DRILLED, async (page) =>
      assert.deepEqual(await told(page), [true, false]),
    );
  });

  test("letters from dead keys, and the line editor's keys", async (t) => {
    const { state } = await scenario(t, [
      "text:v",
      // Typed, erased by Backspace and Ctrl+S, the whole line by Esc and Ctrl+A; keys without a
      // character are ignored while a line is typed.
      "text:abc",
      "Backspace",
      "^s",
      "Escape",
      "text:xy",
      "^a",
      "ArrowLeft",
      "F12",
      "Home",
      "compose:ˇř",
      "compose:´á",
      "compose:°ů",
      "text:d",
      "Enter",
      // Ctrl+D brings back the previous line's next character, Ctrl+F the rest of it: the name
      // typed again where a number belongs ends the run with error 106.
      "^d",
      "^d",
      "Delete",
      "^f",
      "Enter",
    ]);
    assert.equal(state.ended, 106);
  });

  test("keys reach the program when the page itself, not its key field, has the focus", async (t) => {
    const page = await openPage(t);
    await page.evaluate(() => document.activeElement.blur());
    await assertScreensMatch(page, ["text:s", "Enter", "Escape", "text:k"]);
    page.assertQuiet();
  });

  // The program has no use for Tab beyond "any key": it is the page's, and leads from the
  // program's field to the dictionaries and back, giving the program no key on the way.
  test("Tab reaches Slovníky and every control of its panel, Shift+Tab comes back", async (t) => {
    const page = await openPage(t);
    await toolsUsable(page);
    const menu = await pageState(page);
    const focused = () => page.evaluate(() => document.activeElement.id);
    await page.keyboard.press("Tab");
    assert.equal(await focused(), "tools-open");
    await page.keyboard.down("Shift");
    await page.keyboard.press("Tab");
    await page.keyboard.up("Shift");
    assert.equal(await focused(), "keys", "Shift+Tab back to the program's field");
    await page.keyboard.press("Tab");
    await page.keyboard.press("Enter");
    const reached = [];
    while (!reached.includes("share") && reached.length < 40) {
      await page.keyboard.press("Tab");
      reached.push(await focused());
    }
    for (const control of ["import-file", "import-name", "download-name", "download-slv", "share"])
      assert.ok(reached.includes(control), `${control} reached: ${reached.join(", ")}`);
    await page.keyboard.press("Escape");
    assert.equal(await focused(), "keys", "Esc closes the panel, the keys go to the program");
    assert.deepEqual(await pageState(page), menu, "no key reached the program");
    await assertScreensMatch(page, ["text:n"]);
    page.assertQuiet();
  });

  test("a failed operation ends the run with its report on the screen", async (t) => {
    const { state } = await scenario(t, ["text:s", "text:chybi", "Enter"], (page) =>
      assertEndOffersNewStart(page, "Program skončil chybou 002: slovník nenalezen."),
    );
    assert.equal(state.ended, 2);
  });
});

// The font the page draws with, 16 bytes a glyph in code page 852 order.
function readFontFile() {
  return new Uint8Array(fs.readFileSync(SCREEN_FONT));
}

// The glyph a Linux console font gives a code point, by its own Unicode table.
function consoleFont(name) {
  const psf = zlib.gunzipSync(fs.readFileSync(`/usr/share/consolefonts/${name}.psf.gz`));
  const count = psf[2] & 1 ? 512 : 256;
  const glyphOf = new Map();
  for (let glyph = 0, at = 4 + count * 16; glyph < count; ++glyph, at += 2) {
    for (let code; (code = psf.readUInt16LE(at)) !== 0xffff; at += 2)
      if (!glyphOf.has(code))
        glyphOf.set(code, Array.from(psf.subarray(4 + glyph * 16, 20 + glyph * 16)));
  }
  return (code) => glyphOf.get(code);
}

describe("the page draws the cells as the PC did", () => {
  test("the font is the VGA fonts' glyph for each byte's character, and frames join", () => {
    const font = readFontFile();
    assert.equal(font.length, 256 * 16);
    const glyphOf = (byte) => Array.from(font.subarray(byte * 16, byte * 16 + 16));
    // Letters as Lat2-VGA16 draws them, the double lines as FullCyrSlav-VGA16 does: Lat2 has
    // only the single lines, which it lends to the double ones.
    const lat2 = consoleFont("Lat2-VGA16");
    const cyrillic = consoleFont("FullCyrSlav-VGA16");
    for (const [byte, code, source] of [
      [0xfd, 0x159, lat2],
      [0xa7, 0x17e, lat2],
      [0x85, 0x16f, lat2],
      [0x41, 0x41, lat2],
      [0xc9, 0x2554, cyrillic],
      [0xcd, 0x2550, cyrillic],
      [0xba, 0x2551, cyrillic],
      [0xc4, 0x2500, lat2],
      [0xb3, 0x2502, lat2],
    ])
      assert.deepEqual(glyphOf(byte), source(code), `the glyph of byte ${byte.toString(16)}`);
    // No two characters look alike: the only glyphs shared are the blanks (0, space, no-break
    // space) and the section sign the PC shows for byte 21 as well.
    const seen = new Map();
    for (let byte = 0; byte < 256; ++byte) {
      const key = glyphOf(byte).join();
      seen.set(key, [...(seen.get(key) || []), byte]);
    }
    const shared = [...seen.values()].filter((bytes) => bytes.length > 1);
    assert.deepEqual(shared, [
      [0x00, 0x20, 0xff],
      [0x15, 0xf5],
    ]);
    // Double lines run through the cell's edges, so that neighbouring cells join into one frame.
    assert.deepEqual(
      glyphOf(0xcd).filter((bits) => bits === 0xff).length,
      2,
      "═ has two full rows",
    );
    assert.ok(
      glyphOf(0xba).every((bits) => bits === 0x36),
      "║ runs top to bottom",
    );
  });

  test("every pixel is its cell's glyph in its colour, blinking cells come and go", async (t) => {
    const page = await openPage(t, { beforeLoad: definePixelReader });
    const font = readFontFile();
    // The listing's pause notice blinks.
    for (const key of keysOf(["text:s", "Enter"])) {
      const { waits } = await pageState(page);
      await sendKey(page, key);
      await waitForKeyWait(page, waits);
    }
    // The canvas in the blink phase asked for, read in one go with the phase, which may turn
    // between two calls into the page.
    const pixelsIn = async (visible) => {
      for (let tries = 0; ; ++tries) {
        await waitInPage(
          page,
          `the blink to turn ${visible ? "on" : "off"}`,
          (want) => window.morvexPage.blinkVisible() === want,
          {},
          visible,
        );
        const shown = await page.evaluate(() => ({
          visible: window.morvexPage.blinkVisible(),
          canvas: readScreenCanvas(),
          cells: Array.from(window.morvexPage.cells()),
          cursor: window.morvexPage.cursor(),
        }));
        if (shown.visible === visible) return shown;
        assert.ok(tries < 20, "the blink phase never held for a reading");
      }
    };
    let blinking = 0;
    for (const visible of [true, false]) {
      const { canvas, cells, cursor } = await pixelsIn(visible);
      for (let index = 0; index < COLUMNS * ROWS; ++index) {
        const column = index % COLUMNS,
          row = Math.floor(index / COLUMNS);
        const [byte, colour] = [cells[index * 2], cells[index * 2 + 1]];
        const shown = (colour & 0x80) === 0 || visible;
        if (colour & 0x80 && byte !== 0x20 && !visible) ++blinking;
        const isCursor = column + 1 === cursor[0] && row + 1 === cursor[1];
        for (let line = 0; line < 16; ++line) {
          if (isCursor && line >= 14) continue;
          const bits = shown ? font[byte * 16 + line] : 0;
          for (let x = 0; x < 8; ++x) {
            const want = bits & (0x80 >> x) ? PALETTE[colour & 15] : PALETTE[0];
            const got = fontPixel(canvas, column * 8 + x, row * 16 + line);
            if (got.join() !== want.join())
              assert.fail(`cell ${column + 1},${row + 1} pixel ${x},${line}: ${got} not ${want}`);
          }
        }
      }
    }
    assert.ok(blinking > 0, "the pause notice blinks");
    page.assertQuiet();
  });

  test("the text layer holds the rows as words: no banner, no box lines", async (t) => {
    const page = await openPage(t);
    const layer = () =>
      page.evaluate(() =>
        Array.from(document.getElementById("screen-text").children, (row) => row.textContent),
      );
    const menu = await layer();
    assert.equal(menu.length, ROWS);
    assert.deepEqual(menu.slice(0, 9), Array(9).fill(""), "the banner is silent");
    assert.equal(menu[10], "Nápověda");
    assert.equal(menu[12], "Změny slovníku : Vytvoření slovníku");
    assert.equal(menu[22], "Konec");
    await typeKeys(page, ["text:s", "Enter"]);
    const listing = await layer();
    assert.ok(
      listing.every((row) => !/[─-╿]/.test(row)),
      listing.join("\n"),
    );
    assert.ok(listing.includes("1., arise, vzniknout, arose, arisen"), listing.join("\n"));
    page.assertQuiet();
  });
});

describe("a screen reader hears each screen once, in order, and a drill as words", () => {
  // Every text the page's live region is given, in turn.
  const recordSpoken = () => {
    window.spoken = [];
    document.addEventListener("DOMContentLoaded", () => {
      const spoken = document.getElementById("spoken");
      new MutationObserver(() => {
        const text = spoken.textContent.trim();
        if (text !== "") window.spoken.push(text);
      }).observe(spoken, { subtree: true, childList: true, characterData: true });
    });
  };

  test("the menu, help, a drill's questions, typed letters, both verdicts, the end", async (t) => {
    const page = await openPage(t, { beforeLoad: recordSpoken });
    const heard = async (keys) => {
      const before = await page.evaluate(() => window.spoken.length);
      if (keys) await typeKeys(page, keys);
      return page.evaluate((from) => window.spoken.slice(from), before);
    };
    const [menu] = await page.evaluate(() => window.spoken);
    assert.ok(menu.startsWith("Nápověda\n") && menu.endsWith("\nKonec"), menu);
    assert.doesNotMatch(menu, /M O R V E X|\/\\/);
    const help = await heard(["text:n"]);
    assert.equal(help.length, 1);
    const helpRows = await page.evaluate(() =>
      Array.from(document.getElementById("screen-text").children, (row) => row.textContent).filter(
        (row) => row !== "",
      ),
    );
    assert.equal(help[0], helpRows.join("\n"), "the help page top to bottom");
    await heard([
      "text:x",
      "text:v",
      "text:cesky",
      "Enter",
      "text:1",
      "Enter",
      "text:go",
      "Enter",
      "text:jít",
      "Enter",
      "text:šel",
      "Enter",
      "text:ušel",
      "Enter",
      "Enter",
      "text:b",
      "text:cesky",
    ]);
    assert.deepEqual(await heard(["Enter"]), ["Base form: go. Napište česky."]);
    assert.deepEqual(await heard(["text:jít"]), [], "typed letters are the reader's own echo");
    assert.deepEqual(await heard(["Enter"]), ["Base form: go. Napište past simple."]);
    await heard(["text:šel", "Enter", "text:ušel"]);
    // The verdict while its tune plays, then what the drill waits for.
    const back = "Pro návrat do hlavního menu stiskněte M";
    assert.deepEqual(await heard(["Enter"]), ["DOBŘE.", back]);
    assert.deepEqual(await heard(["text:x"]), ["Base form: go. Napište česky."]);
    await heard(["text:jit", "Enter", "text:sel", "Enter", "text:x"]);
    assert.deepEqual(await heard(["Enter"]), [
      "ŠPATNĚ.\nSprávně: Base form go, česky jít, past simple šel, past participle ušel.\n" + back,
    ]);
    const again = await heard(["text:m"]);
    assert.ok(again.length === 1 && again[0].includes("Nápověda"), again.join("|"));
    // The end is said as the focus reaches "Spustit znovu": the name of the section around it.
    const spokenBefore = await page.evaluate(() => window.spoken.length);
    await sendKey(page, { text: "k" });
    await waitInPage(
      page,
      "the focus on Spustit znovu",
      () => document.activeElement.id === "restart",
    );
    const end = await page.evaluate(() => {
      const section = document.activeElement.closest("[aria-labelledby]");
      return {
        name: document.getElementById(section.getAttribute("aria-labelledby")).textContent,
        role: document.getElementById("frame").getAttribute("role"),
        spoken: window.spoken.length,
      };
    });
    assert.deepEqual(end, { name: "Program skončil.", role: null, spoken: spokenBefore });
    page.assertQuiet();
  });
});
