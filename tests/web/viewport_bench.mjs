// The screen on phones and a tablet against its bars (make web-bench): how wide a cell is and what
// a learner sees of the screen, with and without an on-screen keyboard, at every step of a drill
// where the view is magnified.
import { figure, miss } from "./bench_figures.mjs";
import {
  launchBrowser,
  pageState,
  scratchDirectory,
  sendKey,
  keysOf,
  waitForKeyWait,
} from "./support.mjs";
import {
  READABLE_CELL_WIDTH,
  WINDOWS,
  cursorInView,
  measureView,
  openInWindow,
  wholeScreenInView,
} from "./viewports.mjs";

// A drill of the starter dictionary on its base form: four questions answered wrong (the table of
// the right forms after each), then back to the menu.
const DRILL = [
  "text:b",
  "Enter",
  ...Array(4)
    .fill(["text:abc", "Enter", "text:abc", "Enter", "text:abc", "Enter", "text:x"])
    .flat(),
  "text:m",
];

const windowNamed = (name) => WINDOWS.find((window) => window.name === name);

function describe(window, keyboard) {
  return `${window.name}${keyboard ? " + keyboard" : ""}`;
}

// The whole screen in view, each cell at least readable.
async function wholeScreenBar(browser, url, window, keyboard) {
  const page = await openInWindow(browser, url, window, { keyboard });
  const view = await measureView(page);
  await page.close();
  const rows = view.rows[1] - view.rows[0] + 1;
  figure(`${describe(window, keyboard)}: one cell`, view.cellWidth, READABLE_CELL_WIDTH, "px", {
    atLeast: true,
  });
  if (!wholeScreenInView(view))
    miss(`  only rows ${view.rows} and columns ${view.columns} in view   MISSED`);
  else console.log(`  all ${rows} rows and 80 columns in view`);
}

// At every step of a drill: the cursor's row and the two rows above and below it in view, their
// cells readable. The figure is the narrowest cell seen; the steps that miss are counted.
async function drillBar(browser, url, window) {
  const page = await openInWindow(browser, url, window, { keyboard: true });
  let narrowest = Infinity;
  let outOfView = 0;
  let steps = 0;
  const look = async () => {
    const view = await measureView(page);
    narrowest = Math.min(narrowest, view.cellWidth);
    if (!cursorInView(view, 2)) ++outOfView;
    ++steps;
  };
  await look();
  for (const key of keysOf(DRILL)) {
    const { waits } = await pageState(page);
    await sendKey(page, key);
    await waitForKeyWait(page, waits);
    await look();
  }
  await page.close();
  figure(`${describe(window, true)}: one cell, narrowest`, narrowest, READABLE_CELL_WIDTH, "px", {
    atLeast: true,
  });
  const text = `  the cursor's row and two around it in view at ${steps - outOfView} of ${steps} steps`;
  if (outOfView) miss(text + "   MISSED");
  else console.log(text);
}

export async function viewportFigures(url) {
  const browser = await launchBrowser(scratchDirectory("morvex-bench-"));
  try {
    await wholeScreenBar(browser, url, windowNamed("phone landscape"), false);
    await drillBar(browser, url, windowNamed("phone landscape"));
    await drillBar(browser, url, windowNamed("phone portrait"));
    await wholeScreenBar(browser, url, windowNamed("tablet landscape"), true);
  } finally {
    await browser.close();
  }
}
