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

test("an on-screen keyboard is told by the height it takes", () => {
  assert.equal(keyboardShown(500, 844), true);
  assert.equal(keyboardShown(800, 844), false);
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
