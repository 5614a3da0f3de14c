// The browser edition on phones, tablets and a Chromebook, emulated in Chromium (touch, device
// pixel ratio, an on-screen keyboard as the visible height shrinking while the screen keeps its
// size): what of the screen a learner sees and how big, the magnified view following the cursor
// with the drill's caption, composed text shown as it is composed and typed once, the key bar's
// keys, rotation with and without the keyboard, the dictionaries' button, and a start that moves
// nothing.
import assert from "node:assert/strict";
import fs from "node:fs";
import { after, before, describe, test } from "node:test";

import {
  SCREEN_FONT,
  assertScreensMatch,
  closedAfter,
  definePixelReader,
  fontPixel,
  launchBrowser,
  openSite,
  pageState,
  referenceRun,
  keysOf,
  scratchDirectory,
  startSite,
  tapOn,
  typeKeys,
  waitForKeyWait,
  waitInPage,
} from "./support.mjs";
import {
  READABLE_CELL_WIDTH,
  WINDOWS,
  cursorInView,
  measureView,
  openInWindow,
  settled,
  showKeyboard,
  viewportOf,
  wholeScreenInView,
} from "./viewports.mjs";

const windowNamed = (name) => WINDOWS.find((window) => window.name === name);
const PHONE_LANDSCAPE = windowNamed("phone landscape");
const PHONE_PORTRAIT = windowNamed("phone portrait");
const PHONES = WINDOWS.filter((window) => window.name.startsWith("phone"));
// The same phone turned a quarter.
const turned = (window) => ({ ...window, width: window.height, height: window.width });
const FONT = fs.readFileSync(SCREEN_FONT);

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

// The site in `window`, the canvas readable; with `keyboard`, the on-screen keyboard up. Closed
// when the test `t` ends: a page left open would hold the next test's dictionaries.
async function openIn(t, window, { keyboard = false } = {}) {
  return closedAfter(
    t,
    await openInWindow(browser, server.url, window, { keyboard, beforeLoad: definePixelReader }),
  );
}

// Pixels of the canvas that are none of the sixteen colours: a glyph scaled with smoothing.
function blurredPixels(page) {
  return page.evaluate(() => {
    const { pixels } = readScreenCanvas();
    const palette = new Set([
      "0,0,0",
      "0,0,170",
      "0,170,0",
      "0,170,170",
      "170,0,0",
      "170,0,170",
      "170,85,0",
      "170,170,170",
      "85,85,85",
      "85,85,255",
      "85,255,85",
      "85,255,255",
      "255,85,85",
      "255,85,255",
      "255,255,85",
      "255,255,255",
    ]);
    let blurred = 0;
    for (let at = 0; at < pixels.length; at += 4)
      if (!palette.has(`${pixels[at]},${pixels[at + 1]},${pixels[at + 2]}`)) ++blurred;
    return blurred;
  });
}

describe("the screen takes the room it has", () => {
  // What each window shows, without and with its on-screen keyboard. A desktop window too small to
  // read the whole screen in, or zoomed in as far, magnifies as a keyboard would.
  const cases = [
    ...WINDOWS.map((window) => ({ window, keyboard: false })),
    ...WINDOWS.filter((window) => window.touch).map((window) => ({ window, keyboard: true })),
    ...[
      { name: "small desktop window", width: 480, height: 300, ratio: 1, touch: false },
      { name: "desktop zoomed to 400 %", width: 341, height: 192, ratio: 4, touch: false },
    ].map((window) => ({ window, keyboard: false })),
  ];
  for (const { window, keyboard } of cases) {
    test(
      `${window.name} ${window.width} x ${window.height} @${window.ratio}` +
        (keyboard ? " with its keyboard up" : ""),
      async (t) => {
        const page = await openIn(t, window, { keyboard });
        const view = await measureView(page);
        // Too small for the whole screen's cells to be read (a cell is half as wide as high). A
        // phone held upright shows the whole screen all the same.
        const small = Math.min(window.width / 80, window.height / 50) < READABLE_CELL_WIDTH;
        const upright = window.touch && window.height > window.width && !keyboard && small;
        const magnified = (keyboard && window.name.startsWith("phone")) || (small && !upright);
        if (upright) {
          assert.ok(wholeScreenInView(view), `the whole screen: ${JSON.stringify(view)}`);
          assert.ok(Math.abs(view.cssWidth - view.viewportWidth) < 1, "at full width");
          assert.ok(view.hint, "with the hint to turn the phone");
        } else if (magnified) {
          assert.ok(view.cellWidth >= READABLE_CELL_WIDTH, `cells ${view.cellWidth} px wide`);
          assert.ok(cursorInView(view, 2), `the cursor's rows in view: ${JSON.stringify(view)}`);
          assert.ok(!wholeScreenInView(view), "magnified");
        } else {
          assert.ok(wholeScreenInView(view), `the whole screen: ${JSON.stringify(view)}`);
          assert.ok(view.cellWidth >= READABLE_CELL_WIDTH, `cells ${view.cellWidth} px wide`);
          assert.ok(!view.hint);
        }
        assert.equal(view.keybar, keyboard, "the key bar stands while the keyboard is up");
        // The dictionaries' button is away only while the learner types magnified; over a
        // magnified screen it stands faint.
        if (keyboard && magnified) assert.equal(view.tools, null, "no dictionaries' button");
        else {
          assert.ok(view.tools, `the dictionaries' button in reach: ${JSON.stringify(view)}`);
          if (magnified) assert.ok(view.tools.faint, "faint over the screen");
        }
        // Drawn at the device's own pixels, in the sixteen colours alone, at whatever scale.
        assert.ok(
          Math.abs(view.deviceWidth - view.cssWidth * window.ratio) < 1,
          `${view.deviceWidth} device pixels for ${view.cssWidth} CSS pixels`,
        );
        assert.equal(await blurredPixels(page), 0);
        page.assertQuiet();
      },
    );
  }

  test("the dictionaries' button opens its panel from a view magnified without a keyboard", async (t) => {
    const page = await openIn(t, windowNamed("phone landscape (small)"));
    assert.ok((await measureView(page)).tools?.faint, "faint over the magnified screen");
    await tapOn(page, "#tools-open");
    await waitInPage(
      page,
      "the dictionaries' panel to open",
      () => !document.getElementById("dictionaries").hidden,
    );
    page.assertQuiet();
  });

  test("a phone turned: whole and readable, upright with the hint, and back", async (t) => {
    const upright = {
      ...PHONE_LANDSCAPE,
      width: PHONE_LANDSCAPE.height,
      height: PHONE_LANDSCAPE.width,
    };
    const page = await openIn(t, PHONE_LANDSCAPE);
    for (const window of [PHONE_LANDSCAPE, upright, PHONE_LANDSCAPE]) {
      await page.setViewport(viewportOf(window));
      await settled(page);
      const view = await measureView(page);
      assert.ok(
        wholeScreenInView(view),
        `${window.width} x ${window.height}: ${JSON.stringify(view)}`,
      );
      assert.equal(view.hint, window === upright);
      if (window !== upright) assert.ok(view.cellWidth >= READABLE_CELL_WIDTH);
    }
    page.assertQuiet();
  });

  test("nothing of the page moves as it starts, on a desktop and on a phone", async (t) => {
    for (const viewport of [{ width: 1350, height: 940 }, viewportOf(PHONE_LANDSCAPE)]) {
      const page = closedAfter(t, await openSite(browser, server.url, { viewport }));
      await settled(page);
      // Every shift since the page began, taken from the browser's buffer at once rather than
      // from an observer's callback, which the browser may run later than this reads.
      const shift = await page.evaluate(() => {
        const observer = new PerformanceObserver(() => {});
        observer.observe({ type: "layout-shift", buffered: true });
        const total = observer.takeRecords().reduce((sum, entry) => sum + entry.value, 0);
        observer.disconnect();
        return total;
      });
      assert.equal(shift, 0, `${viewport.width} x ${viewport.height}`);
      await page.close();
    }
  });
});

describe("magnified, the view follows the cursor and the caption tells the drill", () => {
  // A dictionary of one entry made and drilled on its base form on a phone, answered right, then
  // wrong: every answer composed by its keyboard as a word.
  const ENTRY = ["go", "jít", "šel", "ušel"];
  // prettier-ignore
  const PHONE_DRILL = [
    "text:v", "word:telefon", "Enter", "text:1", "Enter",
    "word:go", "Enter", "word:jít", "Enter", "word:šel", "Enter", "word:ušel", "Enter", "Enter",
    "text:b", "word:telefon", "Enter",
    "word:jít", "Enter", "word:šel", "Enter", "word:ušel", "Enter", "text:x",
    "word:jit", "Enter", "word:sel", "Enter", "word:šli", "Enter", "text:m",
  ];
  // What the learner must see at a frame of the drill, wherever the cursor is: the form asked
  // while the answers are typed, with the answer so far from its cell's first column to the
  // cursor; the verdict and the four right forms once judged.
  async function assertDrillInView(page, view, what) {
    const [grid, answers, verdict] = await page.evaluate(() =>
      [12, 15, 17].map((row) => window.morvexPage.rowText(row)),
    );
    const judged = /DOBŘE|ŠPATNĚ/.exec(verdict);
    const asking = !judged && grid.includes("Base form");
    const said = judged ? `${judged[0]}: ${ENTRY.join(", ")}` : asking ? ENTRY[0] : null;
    assert.equal(view.caption?.text ?? null, said, `${what}: the caption ${JSON.stringify(view)}`);
    // In letters no smaller than the screen's, a cell being twice as high as wide.
    if (said) assert.ok(view.caption.fontSize >= 2 * view.cellWidth, `${what}: caption's type`);
    const [column, row] = view.cursor;
    if (asking && row === 15) {
      const cellStart = answers.lastIndexOf("║", column - 2) + 2;
      assert.ok(view.columns[0] <= cellStart, `${what}: the answer from column ${cellStart}`);
    }
  }

  for (const window of PHONES) {
    test(`${window.name} ${window.width} x ${window.height} with its keyboard: at every step of a drill, the terminal edition's frames, the drill in view`, async (t) => {
      const page = await openIn(t, window, { keyboard: true });
      await assertScreensMatch(
        page,
        PHONE_DRILL,
        {},
        {
          eachFrame: async (shown, what) => {
            const view = await measureView(shown);
            assert.ok(view.cellWidth >= READABLE_CELL_WIDTH, `${what}: cells ${view.cellWidth} px`);
            assert.ok(
              cursorInView(view, 2),
              `${what}: the cursor's rows out of view ${JSON.stringify(view)}`,
            );
            await assertDrillInView(shown, view, what);
          },
        },
      );
      page.assertQuiet();
    });
  }

  test("turned with the keyboard up: the key bar stays, the view magnified and the caption shown", async (t) => {
    for (const start of [
      PHONE_PORTRAIT,
      PHONE_LANDSCAPE,
      windowNamed("phone landscape (narrow)"),
    ]) {
      const page = await openIn(t, start, { keyboard: true });
      // A drill of the starter dictionary, at its first question.
      await typeKeys(page, ["text:b", "Enter"]);
      for (const window of [turned(start), start, turned(start)]) {
        await showKeyboard(page, window);
        const view = await measureView(page);
        const what = `${start.name} held ${window.width} x ${window.height}: ${JSON.stringify(view)}`;
        assert.ok(view.keybar, `${what}: the key bar`);
        assert.ok(!view.hint, `${what}: no hint to turn`);
        assert.ok(view.cellWidth >= READABLE_CELL_WIDTH, `${what}: cells`);
        assert.ok(cursorInView(view, 2), `${what}: the cursor`);
        assert.ok(view.caption?.text, `${what}: the caption`);
      }
      page.assertQuiet();
      await page.close();
    }
  });

  test("a drag pans the view; the next key brings the cursor back into it", async (t) => {
    const page = await openIn(t, PHONE_PORTRAIT, { keyboard: true });
    const before = await measureView(page);
    assert.equal(before.columns[0], 1, "the menu's cursor stands in the first column");
    const finger = await page.touchscreen.touchStart(300, 100);
    await finger.move(150, 100);
    await finger.move(20, 100);
    await finger.end();
    const dragged = await measureView(page);
    assert.ok(dragged.columns[0] > 10, `dragged to columns ${dragged.columns}`);
    assert.ok(!cursorInView(dragged));
    await typeKeys(page, ["text:v"]);
    assert.ok(cursorInView(await measureView(page), 2));
    page.assertQuiet();
  });
});

describe("a phone keyboard types what it shows", () => {
  // Whether the canvas shows `byte`'s glyph in the cell, its underline and cursor lines aside.
  function showsGlyph(canvas, column, row, byte) {
    for (let line = 0; line < 14; ++line) {
      for (let x = 0; x < 8; ++x) {
        const ink = fontPixel(canvas, (column - 1) * 8 + x, (row - 1) * 16 + line).some(
          (value) => value > 0,
        );
        if (ink !== Boolean(FONT[byte * 16 + line] & (0x80 >> x))) return false;
      }
    }
    return true;
  }

  test("composed letters show at the cursor, shrink with Backspace, and reach the program once", async (t) => {
    const page = await openIn(t, PHONE_LANDSCAPE, { keyboard: true });
    await typeKeys(page, ["text:v"]);
    const prompt = await pageState(page);
    const [column, row] = prompt.cursor;
    const shown = async () => page.evaluate(() => readScreenCanvas());
    // š is byte 0xe7 in code page 852.
    const composing = [0xe7, 0x65, 0x6c];
    for (const text of ["š", "še", "šel", "še"]) {
      await page.cdp.send("Input.imeSetComposition", {
        text,
        selectionStart: text.length,
        selectionEnd: text.length,
      });
      await settled(page);
      const canvas = await shown();
      for (let at = 0; at < text.length; ++at)
        assert.ok(
          showsGlyph(canvas, column + at, row, composing[at]),
          `"${text}": letter ${at + 1} shown`,
        );
      assert.ok(showsGlyph(canvas, column + text.length, row, 0x20), `"${text}": nothing after it`);
      const state = await pageState(page);
      assert.deepEqual(state.cells, prompt.cells, "nothing typed while composing");
      assert.equal(state.waits, prompt.waits);
    }
    await page.cdp.send("Input.insertText", { text: "šel" });
    await waitInPage(
      page,
      "the program to take the composed word",
      (waits) => window.morvexPage.waits() > waits,
      {},
      prompt.waits,
    );
    const { frames } = referenceRun(keysOf(["text:v", "text:šel"]));
    assert.deepEqual((await pageState(page)).cells, frames.at(-2).cells, "šel typed once");
    page.assertQuiet();
  });

  // A keyboard that composes single letters (Samsung's) would hold a menu's key until the next
  // key committed both: at the menu and at the help page's "any key", the composition's first
  // letter acts at once, and nothing of it is typed again.
  test("a composed letter where the program waits for one key acts at once, and once", async (t) => {
    const page = await openIn(t, PHONE_LANDSCAPE, { keyboard: true });
    const script = ["text:n", "text:x"];
    const { frames } = referenceRun(keysOf(script));
    for (const [index, letter] of ["n", "x"].entries()) {
      const { waits } = await pageState(page);
      await page.cdp.send("Input.imeSetComposition", {
        text: letter,
        selectionStart: 1,
        selectionEnd: 1,
      });
      await waitForKeyWait(page, waits);
      const state = await pageState(page);
      assert.equal(state.waits, waits + 1, `${letter}: one key taken`);
      assert.deepEqual(state.cells, frames[index + 1].cells, `${letter}: its screen`);
      assert.equal(
        await page.$eval("#keys", (input) => input.value),
        "",
        `${letter}: nothing left in the field`,
      );
    }
    // Had the composition gone on, its letter would come with the next key.
    await typeKeys(page, ["text:k"]);
    assert.equal((await pageState(page)).ended, 0, "the menu's K ended the run");
    page.assertQuiet();
  });

  test("a tap on the screen gives the program's field the focus, which brings the keyboard", async (t) => {
    const page = await openIn(t, PHONE_PORTRAIT);
    await page.evaluate(() => document.activeElement.blur());
    await tapOn(page, "#screen");
    await waitInPage(
      page,
      "the program's field to have the focus",
      () => document.activeElement.id === "keys",
    );
  });

  test("the key bar's keys are the PC keys: Esc, Ctrl+F, Ctrl+D and Enter", async (t) => {
    const page = await openIn(t, PHONE_LANDSCAPE, { keyboard: true });
    const labels = await page.$$eval("#keybar button", (buttons) =>
      buttons.map((button) => button.textContent),
    );
    assert.deepEqual(labels, ["Smazat řádek", "Vrátit znak", "Vrátit zbytek", "Enter"]);
    await assertScreensMatch(page, [
      "text:v",
      "text:tabulka",
      "bar:Escape",
      "bar:^f",
      "Backspace",
      "Backspace",
      "bar:^d",
      "bar:Escape",
      "bar:^d",
      "bar:^d",
      "bar:^f",
      "bar:Enter",
    ]);
    assert.equal(
      await page.evaluate(() => document.activeElement.id),
      "keys",
      "the keyboard stays up",
    );
    page.assertQuiet();
  });
});
