// How the screen is fitted to a window and followed in a magnified view.
import assert from "node:assert/strict";
import { test } from "node:test";

import {
  COLUMNS,
  ROWS,
  cellWidth,
  clampAxis,
  followedPlace,
  keyboardShown,
  screenHeightAt,
  screenLayout,
  wholeScreenScale,
} from "../../../src/web/page/screen_geometry.js";

test("the whole screen takes whole device pixels where that keeps its cells readable", () => {
  const cases = [
    // width, height, device pixel ratio: the scale
    [1280, 800, 1, 2],
    [1300, 830, 1, 2],
    [800, 600, 2, 2],
    // 1.5 whole pixels would be too coarse a rounding: the exact fit.
    [960, 600, 1, 1.5],
    // Rounded down to 2 device pixels, cells of 5.3 CSS pixels would be unreadable where the exact
    // fit gives 7.8: the exact fit.
    [844, 390, 3, 2.925],
  ];
  for (const [width, height, ratio, scale] of cases)
    assert.equal(wholeScreenScale(width, height, ratio), scale, `${width} x ${height} @${ratio}`);
});

test("a small window magnifies, an upright phone shows the whole screen with the hint", () => {
  const desktop = screenLayout(1280, 800, 1, { touch: false, keyboard: false });
  assert.deepEqual(desktop, { scale: 2, magnified: false, turnHint: false });
  const upright = screenLayout(390, 844, 3, { touch: true, keyboard: false });
  assert.equal(upright.magnified, false);
  assert.equal(upright.turnHint, true);
  assert.ok(cellWidth(upright.scale, 3) < 7, "the cells are small");
  const typing = screenLayout(390, 400, 3, { touch: true, keyboard: true });
  assert.deepEqual(typing, { scale: 3, magnified: true, turnHint: false });
  const smallDesktop = screenLayout(300, 200, 1, { touch: false, keyboard: false });
  assert.equal(smallDesktop.magnified, true);
  const landscape = screenLayout(844, 390, 3, { touch: true, keyboard: false });
  assert.equal(landscape.magnified, false);
  assert.equal(landscape.turnHint, false);
});

test("an on-screen keyboard is told by the height it takes, also at a width not seen before", () => {
  // A phone's screen as its browser gives it: swapped as it turns (Android) or not (iOS).
  const upright = { width: 390, height: 844 };
  const turned = { width: 844, height: 390 };
  const tablet = { width: 1024, height: 768 };
  const cases = [
    // what: visible width and height, the tallest seen at that width, the screen: keyboard up
    ["upright, the browser's bars", 390, 664, 664, upright, false],
    ["upright, the keyboard up", 390, 456, 664, upright, true],
    ["turned upright with the keyboard up", 390, 456, 0, upright, true],
    ["turned upright, no keyboard", 390, 664, 0, upright, false],
    ["turned landscape with the keyboard up", 844, 164, 0, upright, true],
    ["turned landscape with the keyboard up, the sides swapped", 844, 164, 0, turned, true],
    ["turned landscape, the browser's tabs", 844, 300, 0, turned, false],
    ["landscape beside the notch", 750, 164, 0, upright, true],
    ["a tablet's split view: not the screen's width", 507, 698, 0, tablet, false],
    ["a split view with the keyboard up, seen without", 507, 350, 698, tablet, true],
    ["a desktop's window", 1000, 700, 700, { width: 1920, height: 1080 }, false],
  ];
  for (const [what, width, height, tallest, screen, up] of cases)
    assert.equal(keyboardShown(height, tallest, screenHeightAt(width, screen)), up, what);
});

test("a canvas smaller than its room is centred, a larger one covers it", () => {
  assert.equal(clampAxis(-50, 100, 300), 100);
  assert.equal(clampAxis(20, 600, 300), 0);
  assert.equal(clampAxis(-400, 600, 300), -300);
  assert.equal(clampAxis(-120, 600, 300), -120);
});

test("the magnified view pans the least that keeps the cursor and its neighbours in view", () => {
  // 16 x 32 CSS pixel cells in a room of 400 x 300.
  const canvas = { width: COLUMNS * 16, height: ROWS * 32 };
  const area = { width: 400, height: 300 };
  const cell = (column, row) => (row - 1) * COLUMNS + column - 1;
  // Where the canvas stands, -0 (a CSS offset like any other) taken as 0.
  const follow = (at, cursor) => {
    const place = followedPlace(at, canvas, area, cursor);
    return { left: place.left + 0, top: place.top + 0 };
  };
  // Already in view: no move.
  assert.deepEqual(follow({ left: 0, top: 0 }, cell(10, 3)), {
    left: 0,
    top: 0,
  });
  // The drill's answer cell at column 30, row 15: the columns to 34 and the rows to 17 come in.
  const answer = follow({ left: 0, top: 0 }, cell(30, 15));
  assert.equal(answer.left, 400 - 34 * 16);
  assert.equal(answer.top, 300 - 17 * 32);
  // Back at the first cell from there: the view returns to the corner, never past it.
  assert.deepEqual(follow(answer, cell(1, 1)), { left: 0, top: 0 });
  // The last cell: the view stops at the screen's edge.
  assert.deepEqual(follow({ left: 0, top: 0 }, cell(80, 25)), {
    left: 400 - canvas.width,
    top: 300 - canvas.height,
  });
});
