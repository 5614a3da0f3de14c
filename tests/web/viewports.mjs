// The windows learners have (phones, tablets, a Chromebook), an on-screen keyboard as the visible
// height it leaves, the site opened in one, and what of the screen a learner then sees, measured
// from the page's layout: shared by the phone and tablet tests and the benchmark's bars.
import { openSite, tapOn } from "./support.mjs";

export const WINDOWS = [
  { name: "phone landscape", width: 844, height: 390, ratio: 3, touch: true },
  { name: "phone portrait", width: 390, height: 844, ratio: 3, touch: true },
  { name: "phone portrait (compact)", width: 360, height: 640, ratio: 3, touch: true },
  { name: "phone portrait (small)", width: 320, height: 568, ratio: 2, touch: true },
  { name: "phone portrait (narrow)", width: 280, height: 653, ratio: 3, touch: true },
  { name: "phone landscape (compact)", width: 640, height: 360, ratio: 3, touch: true },
  { name: "phone landscape (small)", width: 568, height: 320, ratio: 2, touch: true },
  { name: "phone landscape (narrow)", width: 653, height: 280, ratio: 3, touch: true },
  { name: "tablet landscape", width: 1024, height: 768, ratio: 2, touch: true },
  { name: "tablet portrait", width: 768, height: 1024, ratio: 2, touch: true },
  { name: "Chromebook", width: 1366, height: 768, ratio: 1, touch: false },
];

// The share of the height an on-screen keyboard takes: 40 % and more in landscape, 45 % and more
// upright.
export function keyboardShare(window) {
  return window.height > window.width ? 0.46 : 0.42;
}

export const READABLE_CELL_WIDTH = 7;

// The viewport puppeteer emulates for a window, its height less the keyboard's share when one is up.
export function viewportOf(window, keyboard = false) {
  const height = keyboard ? Math.round(window.height * (1 - keyboardShare(window))) : window.height;
  return {
    width: window.width,
    height,
    deviceScaleFactor: window.ratio,
    isMobile: window.touch,
    hasTouch: window.touch,
  };
}

// The window with its on-screen keyboard up, as a phone has it: the visible height less the
// keyboard's, the screen its own size, held as the window is (puppeteer's viewport would make the
// screen as small as the visible part).
export async function showKeyboard(page, window) {
  const viewport = viewportOf(window, true);
  const landscape = window.width > window.height;
  await page.cdp.send("Emulation.setDeviceMetricsOverride", {
    width: viewport.width,
    height: viewport.height,
    deviceScaleFactor: viewport.deviceScaleFactor,
    mobile: viewport.isMobile,
    screenWidth: window.width,
    screenHeight: window.height,
    screenOrientation: landscape
      ? { type: "landscapePrimary", angle: 90 }
      : { type: "portraitPrimary", angle: 0 },
  });
  await settled(page);
}

// Until the page has laid itself out for a change of the window: two frames.
export function settled(page) {
  return page.evaluate(
    () => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))),
  );
}

// The site in `window`; with `keyboard`, a tap on the screen brings the on-screen keyboard up.
export async function openInWindow(browser, url, window, { keyboard = false, beforeLoad } = {}) {
  const page = await openSite(browser, url, { viewport: viewportOf(window), beforeLoad });
  if (keyboard) {
    await tapOn(page, "#screen");
    await showKeyboard(page, window);
  }
  return page;
}

// What the learner sees of the screen: one cell's width in CSS pixels, the rows and columns wholly
// inside the visible area (above the caption and the key bar where they stand), the cursor's
// cell, the canvas's size in device pixels, whether the hint to turn the phone and the key bar
// are shown; and the caption and the dictionaries' button, each null unless the learner sees it
// whole, with nothing over it.
export function measureView(page) {
  return page.evaluate(() => {
    const canvas = document.getElementById("screen");
    const box = canvas.getBoundingClientRect();
    const viewport = window.visualViewport;
    const keybar = document.getElementById("keybar");
    const caption = document.getElementById("caption");
    const under = [caption, keybar].find((element) => element.getBoundingClientRect().height > 0);
    const bottom = under ? under.getBoundingClientRect().top : viewport.height;
    const seen = (element) => {
      const shown = element.getBoundingClientRect();
      const inside =
        shown.height > 0 &&
        shown.left >= -0.5 &&
        shown.top >= -0.5 &&
        shown.right <= viewport.width + 0.5 &&
        shown.bottom <= viewport.height + 0.5;
      const middle = document.elementFromPoint(
        shown.left + shown.width / 2,
        shown.top + shown.height / 2,
      );
      if (!inside || middle !== element) return null;
      return {
        text: element.textContent,
        fontSize: parseFloat(getComputedStyle(element).fontSize),
        faint: Number(getComputedStyle(element).opacity) < 1,
      };
    };
    const cellWidth = box.width / 80;
    const cellHeight = box.height / 25;
    const inside = (count, start, size, end) => {
      const seen = [];
      for (let index = 0; index < count; ++index)
        if (start + index * size >= -0.5 && start + (index + 1) * size <= end + 0.5)
          seen.push(index + 1);
      return seen.length ? [seen[0], seen[seen.length - 1]] : [0, 0];
    };
    return {
      cellWidth,
      rows: inside(25, box.top, cellHeight, bottom),
      columns: inside(80, box.left, cellWidth, viewport.width),
      cursor: window.morvexPage.cursor(),
      deviceWidth: canvas.width,
      cssWidth: box.width,
      viewportWidth: viewport.width,
      hint: !document.getElementById("turn-hint").hidden,
      keybar: !keybar.hidden,
      caption: seen(caption),
      tools: seen(document.getElementById("tools-open")),
    };
  });
}

// Whether the cursor's cell, and the rows around it, are in view.
export function cursorInView(view, rowsAround = 0) {
  const [column, row] = view.cursor;
  const [firstRow, lastRow] = view.rows;
  const [firstColumn, lastColumn] = view.columns;
  return (
    column >= firstColumn &&
    column <= lastColumn &&
    Math.max(1, row - rowsAround) >= firstRow &&
    Math.min(25, row + rowsAround) <= lastRow
  );
}

export function wholeScreenInView(view) {
  return (
    view.rows[0] === 1 && view.rows[1] === 25 && view.columns[0] === 1 && view.columns[1] === 80
  );
}
