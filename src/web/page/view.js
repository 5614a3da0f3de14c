// The screen the learner sees: the program's 80 x 25 cells in the VGA's font and colours, blink
// and cursor, drawn at the size of the visible part of the window, magnified around the cursor
// where the whole screen would be too small to read, with what a phone keyboard is composing
// shown where it will be typed. The page's scripts are one script once built: what one file
// defines at its top level the others use.
const COLUMNS = 80;
const ROWS = 25;
const GLYPH_WIDTH = 8;
const GLYPH_HEIGHT = 16;
const SCREEN_WIDTH = COLUMNS * GLYPH_WIDTH;
const SCREEN_HEIGHT = ROWS * GLYPH_HEIGHT;
// Half a period of the VGA's text blink: 16 of its 70 frames a second.
const BLINK_HALF_PERIOD_MS = 229;
// Cells narrower than this, in CSS pixels, are not read at a phone's distance.
const READABLE_CELL_WIDTH = 7;
// Rounding the scale down to whole device pixels keeps every stroke the same width, but below two
// device pixels a font pixel that costs too much of the screen's size.
const WHOLE_PIXELS_FROM = 2;
// What the magnified view keeps in sight around the cursor: in a drill the answer grid and the
// verdict are the rows above and below it.
const ROWS_AROUND_CURSOR = 2;
const COLUMNS_AROUND_CURSOR = 4;
// A pointer that moves further than this (CSS pixels) pans the magnified view instead of tapping.
const DRAG_THRESHOLD = 8;
// An on-screen keyboard is up when the visible height drops below this share of the tallest seen
// at the same width.
const KEYBOARD_SHARE = 0.85;

// The VGA text palette, as the little-endian RGBA words of an ImageData.
const PALETTE = [
  0x000000, 0x0000aa, 0x00aa00, 0x00aaaa, 0xaa0000, 0xaa00aa, 0xaa5500, 0xaaaaaa, 0x555555,
  0x5555ff, 0x55ff55, 0x55ffff, 0xff5555, 0xff55ff, 0xffff55, 0xffffff,
].map((rgb) => (0xff000000 | ((rgb & 0xff) << 16) | (rgb & 0xff00) | (rgb >> 16)) >>> 0);
const BLACK = PALETTE[0];

const byId = (id) => document.getElementById(id);

const view = {
  cells: new Uint8Array(COLUMNS * ROWS * 2).fill(0),
  column: 1,
  row: 1,
  font: null,
  blank: null,
  glyphs: null,
  blinkVisible: true,
  shown: false,
  rowsText: [],
  // The code page bytes a phone keyboard is composing at the cursor, not typed yet.
  composed: [],
  // Device pixels per font pixel, whether the view is magnified, and the canvas's place in the
  // frame in CSS pixels.
  scale: 1,
  magnified: false,
  left: 0,
  top: 0,
  // The font pixels drawn but not yet on the canvas, as cell bounds.
  dirty: null,
  // The tallest visible height seen at each width, which tells an on-screen keyboard.
  tallest: new Map(),
  coarse: window.matchMedia("(pointer: coarse)"),

  attach() {
    this.canvas = byId("screen");
    this.context = this.canvas.getContext("2d", { alpha: false });
    this.context.imageSmoothingEnabled = false;
    this.frame = byId("frame");
    // The cells are drawn once at the font's size; the canvas shows that scaled to the device's
    // pixels without smoothing, so each glyph stays sharp at any scale.
    this.source = document.createElement("canvas");
    this.source.width = SCREEN_WIDTH;
    this.source.height = SCREEN_HEIGHT;
    this.sourceContext = this.source.getContext("2d", { alpha: false });
    this.image = this.sourceContext.createImageData(SCREEN_WIDTH, SCREEN_HEIGHT);
    this.pixels = new Uint32Array(this.image.data.buffer);
    this.pixels.fill(BLACK);
    this.sourceContext.putImageData(this.image, 0, 0);
    // Laid out first, while the page's layout is still the one the browser has worked out: reading
    // it later would make the browser work it out anew while the program still loads.
    this.fit();
    const text = byId("screen-text");
    for (let row = 0; row < ROWS; ++row) {
      const line = document.createElement("div");
      text.appendChild(line);
      this.rowsText.push(line);
    }
    setInterval(() => this.toggleBlink(), BLINK_HALF_PERIOD_MS);
    const refit = () => this.fit();
    addEventListener("resize", refit);
    // Quoted: newer than the minifier's list of the browser's names.
    const viewport = window["visualViewport"];
    if (viewport) {
      viewport.addEventListener("resize", refit);
      viewport.addEventListener("scroll", refit);
    }
    new window["ResizeObserver"](refit).observe(document.documentElement);
    this.coarse.addEventListener("change", refit);
    this.attachPanning();
  },

  // ---- Fitting ------------------------------------------------------------------------------

  // The part of the window the learner sees, in the page's CSS pixels: the visual viewport, which
  // an on-screen keyboard shrinks, unless the learner has zoomed in by hand.
  visibleArea() {
    const viewport = window["visualViewport"];
    if (!viewport || viewport["scale"] > 1.01)
      return { left: 0, top: 0, width: innerWidth, height: innerHeight };
    return {
      left: viewport["offsetLeft"],
      top: viewport["offsetTop"],
      width: viewport["width"],
      height: viewport["height"],
    };
  },

  keyboardUp(area) {
    const width = Math.round(area.width);
    const tallest = Math.max(this.tallest.get(width) || 0, area.height);
    this.tallest.set(width, tallest);
    const typing = document.activeElement === byId("keys");
    return this.coarse.matches && typing && area.height < tallest * KEYBOARD_SHARE;
  },

  cellWidth(scale) {
    return (scale * GLYPH_WIDTH) / (devicePixelRatio || 1);
  },

  // The largest scale at which the whole screen fits the area, in whole device pixels where that
  // keeps it readable.
  wholeScreenScale(width, height) {
    const ratio = devicePixelRatio || 1;
    const fit = Math.min((width * ratio) / SCREEN_WIDTH, (height * ratio) / SCREEN_HEIGHT);
    const whole = Math.floor(fit);
    const keepsReadable =
      this.cellWidth(whole) >= Math.min(READABLE_CELL_WIDTH, this.cellWidth(fit));
    return whole >= WHOLE_PIXELS_FROM && keepsReadable ? whole : fit;
  },

  // Lays the view out anew for the visible area: the whole screen where its cells can be read, a
  // phone held upright shows it at full width with a hint to turn it, anything smaller magnifies.
  fit() {
    const area = this.visibleArea();
    const keyboard = this.keyboardUp(area);
    const keybar = byId("keybar");
    keybar.hidden = !keyboard;
    const frame = this.frame.style;
    frame.left = area.left + "px";
    frame.top = area.top + "px";
    frame.width = area.width + "px";
    frame.height = area.height + "px";
    this.areaWidth = area.width;
    this.areaHeight = area.height - (keyboard ? keybar.offsetHeight : 0);
    const whole = this.wholeScreenScale(this.areaWidth, this.areaHeight);
    const upright = area.height > area.width && this.coarse.matches && !keyboard;
    const magnified = this.cellWidth(whole) < READABLE_CELL_WIDTH && !upright;
    this.resize(magnified ? Math.ceil(devicePixelRatio || 1) : whole);
    this.magnified = magnified;
    this.frame.classList.toggle("magnified", magnified);
    if (magnified) this.followCursor();
    else
      this.moveTo(
        (this.areaWidth - this.canvasWidth) / 2,
        (this.areaHeight - this.canvasHeight) / 2,
      );
    this.placeHint(upright && this.cellWidth(whole) < READABLE_CELL_WIDTH);
    // Where the button stands is the browser's to work out: asked when it has, for the next paint.
    requestAnimationFrame(() => this.placeToolsButton(magnified));
    this.canvas.classList.add("placed");
  },

  resize(scale) {
    const ratio = devicePixelRatio || 1;
    const width = Math.round(SCREEN_WIDTH * scale);
    const height = Math.round(SCREEN_HEIGHT * scale);
    this.scale = scale;
    this.canvasWidth = width / ratio;
    this.canvasHeight = height / ratio;
    this.canvas.style.width = this.canvasWidth + "px";
    this.canvas.style.height = this.canvasHeight + "px";
    if (this.canvas.width === width && this.canvas.height === height) return;
    this.canvas.width = width;
    this.canvas.height = height;
    // A canvas given a new size forgets its drawing state.
    this.context.imageSmoothingEnabled = false;
    if (this.shown) this.context.drawImage(this.source, 0, 0, width, height);
  },

  // On whole device pixels, so that the browser does not resample the canvas once more.
  moveTo(left, top) {
    const ratio = devicePixelRatio || 1;
    this.left = Math.round(left * ratio) / ratio;
    this.top = Math.round(top * ratio) / ratio;
    this.canvas.style.transform = `translate(${this.left}px, ${this.top}px)`;
  },

  // Along one axis: where the canvas may stand in a frame of `room` so that it covers it, or
  // centred where it is smaller.
  clampAxis(offset, size, room) {
    if (size <= room) return (room - size) / 2;
    return Math.min(0, Math.max(room - size, offset));
  },

  panTo(left, top) {
    this.moveTo(
      this.clampAxis(left, this.canvasWidth, this.areaWidth),
      this.clampAxis(top, this.canvasHeight, this.areaHeight),
    );
  },

  // Pans the least that brings the cursor's cell and the cells around it into view; where the
  // view holds less than that, the cursor's own cell wins.
  followCursor() {
    const cellWidth = this.canvasWidth / COLUMNS;
    const cellHeight = this.canvasHeight / ROWS;
    const column = this.shownCursor() % COLUMNS;
    const row = Math.floor(this.shownCursor() / COLUMNS);
    const keepInView = (offset, first, last, cell, room) => {
      const start = first * cell;
      const end = (last + 1) * cell;
      if (end + offset > room) offset = room - end;
      if (start + offset < 0) offset = -start;
      return offset;
    };
    const left = keepInView(
      this.left,
      Math.max(0, column - COLUMNS_AROUND_CURSOR),
      Math.min(COLUMNS - 1, column + COLUMNS_AROUND_CURSOR),
      cellWidth,
      this.areaWidth,
    );
    const top = keepInView(
      this.top,
      Math.max(0, row - ROWS_AROUND_CURSOR),
      Math.min(ROWS - 1, row + ROWS_AROUND_CURSOR),
      cellHeight,
      this.areaHeight,
    );
    this.panTo(left, top);
  },

  // The learner pans the magnified view by dragging it; a touch that stays put is a tap, which
  // brings the keyboard (keys.js).
  attachPanning() {
    let drag = null;
    this.frame.addEventListener("pointerdown", (event) => {
      if (event.target.closest("#keybar")) return;
      drag = { x: event.clientX, y: event.clientY, left: this.left, top: this.top, moved: false };
    });
    this.frame.addEventListener("pointermove", (event) => {
      if (!drag || !this.magnified) return;
      const dx = event.clientX - drag.x;
      const dy = event.clientY - drag.y;
      if (!drag.moved && Math.hypot(dx, dy) < DRAG_THRESHOLD) return;
      drag.moved = true;
      this.panTo(drag.left + dx, drag.top + dy);
    });
    const end = () => (drag = null);
    this.frame.addEventListener("pointerup", end);
    this.frame.addEventListener("pointercancel", end);
  },

  // Under the screen, while a phone is held upright and the whole screen is small.
  placeHint(show) {
    const hint = byId("turn-hint");
    hint.hidden = !show;
    if (show) hint.style.top = this.top + this.canvasHeight + "px";
  },

  // The tools' button stands in the window's top right corner, beside the screen where there is
  // room, faint over it where there is none, and away while the learner types magnified.
  placeToolsButton(magnified) {
    const button = byId("tools-open");
    button.hidden = magnified;
    if (magnified) return;
    const box = button.getBoundingClientRect();
    const area = this.frame.getBoundingClientRect();
    const right = area.left + this.left + this.canvasWidth;
    const top = area.top + this.top;
    const overlaps = box.left < right && box.bottom > top;
    button.classList.toggle("over-screen", overlaps);
  },

  // ---- Drawing ------------------------------------------------------------------------------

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

  // Called by the program each time it is about to wait, with the grid as byte and colour pairs.
  // A cell is drawn only when it looks different: a blank over a blank (or over the black canvas
  // before the first frame) is left, which spares most of the first frame.
  show(cells, column, row) {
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
    if (this.magnified) this.followCursor();
    // The rows as words for a screen reader to browse; one whose colours alone changed keeps its
    // text. What it is to hear of the frame the reader says (reader.js).
    const rows = Array.from({ length: ROWS }, (_, index) => this.rowText(index));
    const words = reader.frame(rows, column, row);
    for (const changed of changedRows)
      if (this.rowsText[changed].textContent !== words[changed])
        this.rowsText[changed].textContent = words[changed];
    this.shown = true;
    ++page.frames;
    page.timeFrame();
  },

  // Shows `text`, which a phone keyboard is composing, at the cursor until it is committed.
  compose(text) {
    const before = this.composed.length;
    const bytes = [];
    for (const character of text) {
      const byte = Module["_morvex_cp852_byte"](character.codePointAt(0));
      if (byte >= 0) bytes.push(byte);
    }
    this.composed = bytes.slice(0, COLUMNS - this.column + 1);
    const start = (this.row - 1) * COLUMNS + this.column - 1;
    const end = Math.min(
      start + Math.max(before, this.composed.length),
      (this.row - 1) * COLUMNS + COLUMNS - 1,
    );
    for (let index = start; index <= end; ++index) this.drawCell(index);
    this.present();
    if (this.magnified) this.followCursor();
  },

  rowText(row) {
    let text = "";
    for (let column = 0; column < COLUMNS; ++column)
      text += String.fromCodePoint(this.glyphs[this.cells[(row * COLUMNS + column) * 2]]);
    return text.trimEnd();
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
