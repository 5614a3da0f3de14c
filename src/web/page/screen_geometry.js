// The screen's measures and the arithmetic that fits it to a window: pure, so that a change to
// how the screen is scaled or followed can be checked without a browser.
export const COLUMNS = 80;
export const ROWS = 25;
export const GLYPH_WIDTH = 8;
export const GLYPH_HEIGHT = 16;
export const SCREEN_WIDTH = COLUMNS * GLYPH_WIDTH;
export const SCREEN_HEIGHT = ROWS * GLYPH_HEIGHT;

// Cells narrower than this, in CSS pixels, are not read at a phone's distance.
export const READABLE_CELL_WIDTH = 7;
// Rounding the scale down to whole device pixels keeps every stroke the same width, but below two
// device pixels a font pixel that costs too much of the screen's size.
const WHOLE_PIXELS_FROM = 2;
// What the magnified view keeps in sight around the cursor: in a drill the answer grid and the
// verdict are the rows above and below it.
const ROWS_AROUND_CURSOR = 2;
const COLUMNS_AROUND_CURSOR = 4;
// An on-screen keyboard is up when the visible height drops below this share of the height there
// is without one.
const KEYBOARD_SHARE = 0.85;
// Without a keyboard, at least this share of the screen's height is visible: the rest is the
// browser's bars and the phone's own. A window this much narrower than the screen's side is not
// the screen's width (a tablet's split view, a desktop's window) and tells nothing of its height.
const SCREEN_SHARE_VISIBLE = 0.8;
const WIDTH_SLACK = 0.12;

// A cell's width in CSS pixels at `scale` device pixels a font pixel.
export function cellWidth(scale, ratio) {
  return (scale * GLYPH_WIDTH) / ratio;
}

// The largest scale at which the whole screen fits the area, in whole device pixels where that
// keeps it readable.
export function wholeScreenScale(width, height, ratio) {
  const fit = Math.min((width * ratio) / SCREEN_WIDTH, (height * ratio) / SCREEN_HEIGHT);
  const whole = Math.floor(fit);
  const keepsReadable =
    cellWidth(whole, ratio) >= Math.min(READABLE_CELL_WIDTH, cellWidth(fit, ratio));
  return whole >= WHOLE_PIXELS_FROM && keepsReadable ? whole : fit;
}

// How the screen is shown in an area of `width` x `height` CSS pixels: the whole screen where its
// cells can be read, at full width with a hint to turn a phone held upright, magnified otherwise.
export function screenLayout(width, height, ratio, { touch, keyboard }) {
  const whole = wholeScreenScale(width, height, ratio);
  const small = cellWidth(whole, ratio) < READABLE_CELL_WIDTH;
  const upright = height > width && touch && !keyboard;
  const magnified = small && !upright;
  return { scale: magnified ? Math.ceil(ratio) : whole, magnified, turnHint: upright && small };
}

// The screen's height as it is held for a visible area `width` wide (`screen` its sides in CSS
// pixels, as the browser gives them: swapped as it turns, or always upright); 0 where the area is
// not the screen's width.
export function screenHeightAt(width, screen) {
  const near = (side) => Math.abs(width - side) <= side * WIDTH_SLACK;
  if (near(screen.width)) return screen.height;
  if (screen.height > screen.width && near(screen.height)) return screen.width;
  return 0;
}

// Whether an on-screen keyboard is up, given the tallest height seen at this width and the
// screen's height as it is held: the first tells it while the phone is held as before, the second
// also as the phone is turned with the keyboard up, at a width not seen before.
export function keyboardShown(height, tallest, screenHeight) {
  return height < KEYBOARD_SHARE * Math.max(tallest, SCREEN_SHARE_VISIBLE * screenHeight);
}

// Along one axis: where the canvas may stand in a frame of `room` so that it covers it, or
// centred where it is smaller.
export function clampAxis(offset, size, room) {
  if (size <= room) return (room - size) / 2;
  return Math.min(0, Math.max(room - size, offset));
}

// The offset nearest `offset` that shows the cells `first` to `last` of size `cell` in `room`;
// where they do not fit, the first of them wins.
function keepInView(offset, first, last, cell, room) {
  const start = first * cell;
  const end = (last + 1) * cell;
  if (end + offset > room) offset = room - end;
  if (start + offset < 0) offset = -start;
  return offset;
}

// Where the magnified canvas (`canvas` its size, `at` its place) moves so that the cell `cursor`
// and the cells around it are in the `area` with the least panning.
export function followedPlace(at, canvas, area, cursor) {
  const cellWide = canvas.width / COLUMNS;
  const cellHigh = canvas.height / ROWS;
  const column = cursor % COLUMNS;
  const row = Math.floor(cursor / COLUMNS);
  const left = keepInView(
    at.left,
    Math.max(0, column - COLUMNS_AROUND_CURSOR),
    Math.min(COLUMNS - 1, column + COLUMNS_AROUND_CURSOR),
    cellWide,
    area.width,
  );
  const top = keepInView(
    at.top,
    Math.max(0, row - ROWS_AROUND_CURSOR),
    Math.min(ROWS - 1, row + ROWS_AROUND_CURSOR),
    cellHigh,
    area.height,
  );
  return {
    left: clampAxis(left, canvas.width, area.width),
    top: clampAxis(top, canvas.height, area.height),
  };
}
