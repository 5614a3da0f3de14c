// Builds the screen font: an 8 x 16 glyph for each code page 852 byte, 4096 bytes in byte order,
// from the VGA fonts of Debian's console-setup-linux, both drawn from u_vga16. Lat2-VGA16 has the
// Latin-2 letters, but draws the double box lines with the single ones' glyphs; FullCyrSlav-VGA16
// has the double lines and the PC's glyphs for the control bytes. The font goes into a script the
// page's is put behind, in hexadecimal (which gzip packs closer than base64), so that the page
// draws with it before anything else has loaded; and as bytes for the tests and the figures.
//   node build_font.mjs CP852_HEADER SCRIPT BYTES FONT.psf.gz...
import fs from "node:fs";
import zlib from "node:zlib";

const [header, script, output, ...fonts] = process.argv.slice(2);

// The code page as the program itself defines it: the 256 code points of CP852_GLYPHS.
const table = fs.readFileSync(header, "utf8").match(/CP852_GLYPHS = \{([^}]*)\}/);
if (!table) throw new Error(`${header}: no CP852_GLYPHS table`);
const codes = [...table[1].matchAll(/0x([0-9A-Fa-f]{4})/g)].map((match) => parseInt(match[1], 16));
if (codes.length !== 256) throw new Error(`${header}: CP852_GLYPHS has ${codes.length} entries`);

// A PSF1 font with its Unicode table: code point to glyph number, and the glyphs' bytes.
function readPsf(path) {
  const bytes = zlib.gunzipSync(fs.readFileSync(path));
  if (bytes[0] !== 0x36 || bytes[1] !== 0x04) throw new Error(`${path}: not a PSF1 font`);
  const mode = bytes[2];
  const height = bytes[3];
  if (height !== 16 || !(mode & 0x02)) throw new Error(`${path}: not 8 x 16 with a Unicode table`);
  const count = mode & 0x01 ? 512 : 256;
  const glyphOf = new Map();
  let at = 4 + count * height;
  for (let glyph = 0; glyph < count; ++glyph) {
    for (;;) {
      const code = bytes.readUInt16LE(at);
      at += 2;
      if (code === 0xffff) break;
      if (code === 0xfffe) continue; // a sequence follows; single code points suffice here
      if (!glyphOf.has(code)) glyphOf.set(code, glyph);
    }
  }
  const glyphs = (glyph) => bytes.subarray(4 + glyph * 16, 4 + glyph * 16 + 16);
  return { glyphOf, glyphs };
}

// The arrow-heads these fonts draw under their geometric-shape names.
const ALIASES = { 0x25ba: 0x25b6, 0x25c4: 0x25c0 };
const wantedCodes = (code) => (code in ALIASES ? [code, ALIASES[code]] : [code]);

// A font that gives two characters of the code page one glyph stands one in for the other; a
// glyph of its own, from a later font, is taken before such a stand-in.
const sources = fonts.map((path) => {
  const font = readPsf(path);
  const users = new Map();
  for (const code of new Set(codes)) {
    const glyph = wantedCodes(code)
      .map((wanted) => font.glyphOf.get(wanted))
      .find((g) => g !== undefined);
    if (glyph !== undefined) users.set(glyph, (users.get(glyph) || 0) + 1);
  }
  return { ...font, users };
});

function glyphFor(code, ownOnly) {
  for (const source of sources) {
    for (const wanted of wantedCodes(code)) {
      const glyph = source.glyphOf.get(wanted);
      if (glyph === undefined) continue;
      if (ownOnly && source.users.get(glyph) > 1) break;
      return source.glyphs(glyph);
    }
  }
  return null;
}

const font = Buffer.alloc(256 * 16);
codes.forEach((code, byte) => {
  const glyph = glyphFor(code, true) || glyphFor(code, false);
  if (!glyph) throw new Error(`no glyph for byte 0x${byte.toString(16)} (U+${code.toString(16)})`);
  glyph.copy(font, byte * 16);
});
fs.writeFileSync(output, font);
fs.writeFileSync(script, `var SCREEN_FONT = "${font.toString("hex")}";\n`);
