// The first-frame figures' yardsticks: the menu's 80 x 25 cells (cells.bin, which the bench writes
// from the site) drawn in the site's font and the VGA palette, and nothing else. So that it weighs
// what the site does, the reference page first fetches the files the site's page fetches before
// its first frame, as bytes it neither runs nor compiles; the font floor page (its script marked
// data-font-only) fetches the font alone, the least any page drawing the menu must.
// `window.referenceFirstFrame` is when the frame was drawn.
const COLUMNS = 80;
const ROWS = 25;
const WIDTH = COLUMNS * 8;
const GLYPH_HEIGHT = 16;
// As the little-endian RGBA words of an ImageData.
const PALETTE = [
  0x000000, 0x0000aa, 0x00aa00, 0x00aaaa, 0xaa0000, 0xaa00aa, 0xaa5500, 0xaaaaaa, 0x555555,
  0x5555ff, 0x55ff55, 0x55ffff, 0xff5555, 0xff55ff, 0xffff55, 0xffffff,
].map((rgb) => (0xff000000 | ((rgb & 0xff) << 16) | (rgb & 0xff00) | (rgb >> 16)) >>> 0);
const SAME_WEIGHT = document.currentScript.hasAttribute("data-font-only")
  ? []
  : ["morvex.css", "morvex.js", "morvex.wasm", "TuLo.tsv"];

const bytesOf = (name) =>
  fetch(name)
    .then((response) => response.arrayBuffer())
    .then((buffer) => new Uint8Array(buffer));

// Each cell's glyph, 8 pixels a row with bit 7 leftmost, in its colours: the low four bits of its
// attribute the foreground, the next three the background; blink in its shown half.
function draw(font, cells) {
  const context = document.getElementById("screen").getContext("2d", { alpha: false });
  const image = context.createImageData(WIDTH, ROWS * GLYPH_HEIGHT);
  const pixels = new Uint32Array(image.data.buffer);
  for (let cell = 0; cell < COLUMNS * ROWS; ++cell) {
    const glyph = cells[cell * 2] * GLYPH_HEIGHT;
    const colour = cells[cell * 2 + 1];
    const [fore, back] = [PALETTE[colour & 15], PALETTE[(colour >> 4) & 7]];
    let at = Math.floor(cell / COLUMNS) * GLYPH_HEIGHT * WIDTH + (cell % COLUMNS) * 8;
    for (let line = 0; line < GLYPH_HEIGHT; ++line, at += WIDTH) {
      const bits = font[glyph + line];
      for (let x = 0; x < 8; ++x) pixels[at + x] = bits & (0x80 >> x) ? fore : back;
    }
  }
  context.putImageData(image, 0, 0);
}

Promise.all([bytesOf("font.bin"), bytesOf("cells.bin"), ...SAME_WEIGHT.map(bytesOf)]).then(
  ([font, cells]) => {
    draw(font, cells);
    window.referenceFirstFrame = performance.now();
  },
);
