// The screen's pixels: the program's 80 x 25 cells in the VGA's font and colours, with blink and
// the PC's cursor, drawn once at the font's size into a source that the view (screen_fit.js)
// shows scaled; and what a phone keyboard is composing shown where it will be typed.
import {
  COLUMNS,
  GLYPH_HEIGHT,
  GLYPH_WIDTH,
  ROWS,
  SCREEN_HEIGHT,
  SCREEN_WIDTH,
} from "./screen_geometry.js";

// Half a period of the VGA's text blink: 16 of its 70 frames a second.
const BLINK_HALF_PERIOD_MS = 229;

// The VGA text palette, as the little-endian RGBA words of an ImageData.
const PALETTE = [
  0x000000, 0x0000aa, 0x00aa00, 0x00aaaa, 0xaa0000, 0xaa00aa, 0xaa5500, 0xaaaaaa, 0x555555,
  0x5555ff, 0x55ff55, 0x55ffff, 0xff5555, 0xff55ff, 0xffff55, 0xffffff,
].map((rgb) => (0xff000000 | ((rgb & 0xff) << 16) | (rgb & 0xff00) | (rgb >> 16)) >>> 0);
const BLACK = PALETTE[0];

export const raster = {
  cells: new Uint8Array(COLUMNS * ROWS * 2).fill(0),
  column: 1,
  row: 1,
  font: null,
  blank: null,
  blinkVisible: true,
  shown: false,
  // The code page bytes a phone keyboard is composing at the cursor, not typed yet.
  composed: [],
  // The font pixels drawn but not yet on the canvas, as cell bounds.
  dirty: null,

  // The canvas the view shows, and the source drawn at the font's size that it is scaled from.
  attach(canvas) {
    this.canvas = canvas;
    this.context = canvas.getContext("2d", { alpha: false });
    this.context.imageSmoothingEnabled = false;
    this.source = document.createElement("canvas");
    this.source.width = SCREEN_WIDTH;
    this.source.height = SCREEN_HEIGHT;
    this.sourceContext = this.source.getContext("2d", { alpha: false });
    this.image = this.sourceContext.createImageData(SCREEN_WIDTH, SCREEN_HEIGHT);
    this.pixels = new Uint32Array(this.image.data.buffer);
    this.pixels.fill(BLACK);
    this.sourceContext.putImageData(this.image, 0, 0);
    setInterval(() => this.toggleBlink(), BLINK_HALF_PERIOD_MS);
  },

  // The canvas at a new size in device pixels, drawn again where it has been drawn before.
  resize(width, height) {
    if (this.canvas.width === width && this.canvas.height === height) return;
    this.canvas.width = width;
    this.canvas.height = height;
    // A canvas given a new size forgets its drawing state.
    this.context.imageSmoothingEnabled = false;
    if (this.shown) this.context.drawImage(this.source, 0, 0, width, height);
  },

  // The cell the cursor is shown in: after what is being composed.
  shownCursor() {
    const at = (this.row - 1) * COLUMNS + this.column - 1;
    const rowEnd = (this.row - 1) * COLUMNS + COLUMNS - 1;
    return Math.min(at + this.composed.length, rowEnd);
  },

  drawCell(index) {
    let byte = this.cells[index * 2];
    const colour = this.cells[index * 2 + 1];
    const column = index % COLUMNS;
    const row = (index - column) / COLUMNS;
    const composing = index - ((this.row - 1) * COLUMNS + this.column - 1);
    const composed = composing >= 0 && composing < this.composed.length && row === this.row - 1;
    if (composed) byte = this.composed[composing];
    const visible = (colour & 0x80) === 0 || this.blinkVisible || composed;
    const ink = PALETTE[colour & 15];
    const cursor = index === this.shownCursor() && this.blinkVisible;
    let pixel = row * GLYPH_HEIGHT * SCREEN_WIDTH + column * GLYPH_WIDTH;
    for (let line = 0; line < GLYPH_HEIGHT; ++line) {
      let bits = visible && this.font ? this.font[byte * GLYPH_HEIGHT + line] : 0;
      // The PC's underline cursor, on the last two scan lines of its cell; text being composed is
      // underlined on the last one, as an input method marks it.
      if (cursor && line >= GLYPH_HEIGHT - 2) bits = 0xff;
      if (composed && line === GLYPH_HEIGHT - 1) bits = 0xff;
      for (let x = 0; x < GLYPH_WIDTH; ++x)
        this.pixels[pixel + x] = bits & (0x80 >> x) ? ink : BLACK;
      pixel += SCREEN_WIDTH;
    }
    this.markDirty(column, row);
  },

  markDirty(column, row) {
    const dirty =
      this.dirty || (this.dirty = { left: column, top: row, right: column, bottom: row });
    dirty.left = Math.min(dirty.left, column);
    dirty.top = Math.min(dirty.top, row);
    dirty.right = Math.max(dirty.right, column);
    dirty.bottom = Math.max(dirty.bottom, row);
  },

  // What was drawn since the last time, onto the canvas: the whole source scaled, clipped to the
  // changed part, so every device pixel takes the same font pixel whatever changed.
  present() {
    const dirty = this.dirty;
    if (!dirty) return;
    this.dirty = null;
    const x = dirty.left * GLYPH_WIDTH;
    const y = dirty.top * GLYPH_HEIGHT;
    const width = (dirty.right + 1) * GLYPH_WIDTH - x;
    const height = (dirty.bottom + 1) * GLYPH_HEIGHT - y;
    this.sourceContext.putImageData(this.image, 0, 0, x, y, width, height);
    const context = this.context;
    const scale = this.canvas.width / SCREEN_WIDTH;
    context.save();
    context.beginPath();
    context.rect(
      Math.floor(x * scale) - 1,
      Math.floor(y * scale) - 1,
      Math.ceil(width * scale) + 2,
      Math.ceil(height * scale) + 2,
    );
    context.clip();
    context.drawImage(this.source, 0, 0, this.canvas.width, this.canvas.height);
    context.restore();
  },

  // Which bytes the font draws as nothing at all: such a cell is black whatever its colour.
  blankBytes() {
    if (!this.blank) {
      this.blank = new Uint8Array(256);
      for (let byte = 0; byte < 256; ++byte)
        this.blank[byte] =
          !this.font ||
          this.font
            .subarray(byte * GLYPH_HEIGHT, (byte + 1) * GLYPH_HEIGHT)
            .every((bits) => bits === 0)
            ? 1
            : 0;
    }
    return this.blank;
  },

  // The grid as byte and colour pairs, and the cursor, drawn where a cell looks different: a
  // blank over a blank (or over the black canvas before the first frame) is left, which spares
  // most of the first frame. Answers the rows whose bytes or colours changed.
  draw(cells, column, row) {
    const cursorBefore = this.shownCursor();
    const changedRows = new Set();
    const blank = this.blankBytes();
    for (let index = 0; index < COLUMNS * ROWS; ++index) {
      const at = index * 2;
      if (this.shown && cells[at] === this.cells[at] && cells[at + 1] === this.cells[at + 1])
        continue;
      const blackBefore = !this.shown || blank[this.cells[at]];
      this.cells[at] = cells[at];
      this.cells[at + 1] = cells[at + 1];
      changedRows.add((index / COLUMNS) | 0);
      if (!(blackBefore && blank[cells[at]])) this.drawCell(index);
    }
    this.column = column;
    this.row = row;
    this.drawCell(cursorBefore);
    this.drawCell(this.shownCursor());
    this.present();
    this.shown = true;
    return changedRows;
  },

  // Shows the code page `bytes` a phone keyboard is composing at the cursor until committed.
  compose(bytes) {
    const before = this.composed.length;
    this.composed = bytes.slice(0, COLUMNS - this.column + 1);
    const start = (this.row - 1) * COLUMNS + this.column - 1;
    const end = Math.min(
      start + Math.max(before, this.composed.length),
      (this.row - 1) * COLUMNS + COLUMNS - 1,
    );
    for (let index = start; index <= end; ++index) this.drawCell(index);
    this.present();
  },

  // Blinking text and the cursor come and go together.
  toggleBlink() {
    if (!this.shown) return;
    this.blinkVisible = !this.blinkVisible;
    for (let index = 0; index < COLUMNS * ROWS; ++index)
      if (this.cells[index * 2 + 1] & 0x80) this.drawCell(index);
    this.drawCell(this.shownCursor());
    this.present();
  },
};
