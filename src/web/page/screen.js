// The screen the learner sees and hears: each frame the program shows drawn (screen_raster.js),
// kept in view (screen_fit.js), and given as words to a screen reader, as rows to browse and as
// what it is to say of the frame (reader.js).
// The font and the program's first frame, which the build puts before the page's script.
/* global SCREEN_FONT, FIRST_FRAME */
import { byId } from "./dom.js";
import { state, update } from "./page_state.js";
import { cp852Byte, glyph } from "./program.js";
import { reader } from "./reader.js";
import { fit } from "./screen_fit.js";
import { COLUMNS, ROWS } from "./screen_geometry.js";
import { raster } from "./screen_raster.js";

// The character each code page byte is drawn as, once the program runs.
let glyphs = null;
const rowsText = [];

// For the figures: when the first frame was drawn, and how long each key took to its frame.
export const timing = { firstFrameAt: null, keyAt: null, keyToFrame: [] };

function timeFrame() {
  const now = performance.now();
  if (timing.firstFrameAt === null) timing.firstFrameAt = now;
  if (timing.keyAt !== null) timing.keyToFrame.push(now - timing.keyAt);
  timing.keyAt = null;
}

const hexBytes = (text) => Uint8Array.from(text.match(/../g), (pair) => parseInt(pair, 16));

// A row of the screen as the characters it shows.
function rowText(row) {
  let text = "";
  for (let column = 0; column < COLUMNS; ++column)
    text += glyphs[raster.cells[(row * COLUMNS + column) * 2]];
  return text.trimEnd();
}

// The grid as shown, for the tests to read back (quoted: read from outside the page's script).
export const screenReadBack = {
  "cells": () => raster.cells.slice(),
  "cursor": () => [raster.column, raster.row],
  "rowText": (row) => rowText(row - 1),
  "blinkVisible": () => raster.blinkVisible,
};

export const screen = {
  attach() {
    raster.attach(byId("screen"));
    fit.attach();
    const text = byId("screen-text");
    for (let row = 0; row < ROWS; ++row) {
      const line = document.createElement("div");
      text.appendChild(line);
      rowsText.push(line);
    }
  },

  // Once the program runs, which knows the glyphs.
  start() {
    glyphs = Array.from({ length: 256 }, (_, byte) => glyph(byte));
  },

  // The program's first frame as the build took it, drawn as soon as the view is laid out: the
  // program, which takes longer to load, shows the same cells, so its own first frame changes
  // nothing on the screen.
  drawFirstFrame() {
    raster.font = hexBytes(SCREEN_FONT);
    raster.draw(hexBytes(FIRST_FRAME.cells), FIRST_FRAME.column, FIRST_FRAME.row);
    timeFrame();
  },

  // Called by the program each time it is about to wait, with the grid as byte and colour pairs.
  // The rows as words for a screen reader to browse: one whose colours alone changed keeps its
  // text. What it is to hear of the frame the reader says.
  show(cells, column, row) {
    const drawnRows = raster.draw(cells, column, row);
    // The rows' words come with the program's first frame, the glyphs with the program.
    const changedRows = state.frames ? drawnRows : rowsText.keys();
    fit.followCursor();
    const rows = Array.from({ length: ROWS }, (_, index) => rowText(index));
    const words = reader.frame(rows, row);
    for (const changed of changedRows)
      if (rowsText[changed].textContent !== words[changed])
        rowsText[changed].textContent = words[changed];
    update({ frames: state.frames + 1 });
    timeFrame();
  },

  // Shows `text`, which a phone keyboard is composing, at the cursor until it is committed.
  compose(text) {
    const bytes = [];
    for (const character of text) {
      const byte = cp852Byte(character);
      if (byte >= 0) bytes.push(byte);
    }
    raster.compose(bytes);
    fit.followCursor();
  },
};
