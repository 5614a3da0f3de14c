// The windows learners have (phones, tablets, a Chromebook), an on-screen keyboard as the visible
// height it leaves, the site opened in one, and what of the screen a learner then sees, measured
// from the page's layout: shared by the phone and tablet tests and the benchmark's bars.
import { openSite, tapOn } from "./support.mjs";

export const WINDOWS = [
  { name: "phone landscape", width: 844, height: 390, ratio: 3, touch: true },
  { name: "phone portrait", width: 390, height: 844, ratio: 3, touch: true },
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
    await page.setViewport(viewportOf(window, true));
    await settled(page);
  }
  return page;
}

// What the learner sees of the screen: one cell's width in CSS pixels, the rows and columns wholly
// inside the visible area (above the key bar where it stands), the cursor's cell, the canvas's
// size in device pixels, and whether the hint to turn the phone and the key bar are shown.
export function measureView(page) {
  return page.evaluate(() => {
    const canvas = document.getElementById("screen");
    const box = canvas.getBoundingClientRect();
    const viewport = window.visualViewport;
    const keybar = document.getElementById("keybar");
    const bottom = keybar.hidden ? viewport.height : keybar.getBoundingClientRect().top;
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
