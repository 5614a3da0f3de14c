// ESLint's view of the scripts that the build changes before a browser reads them.
import fs from "node:fs";
import path from "node:path";

import { maskForLint } from "./templates.mjs";

// A template, masked into JavaScript of the same length, so that every position holds.
export const template = {
  meta: { name: "morvex-template" },
  preprocess: (text, file) => [maskForLint(file, text)],
  postprocess: ([messages]) => messages,
};

// What the build wraps scripts it joins in (join_page_scripts.cmake), on the first line, which is
// a comment in each.
const OPENING = '(() => { "use strict"; ';
const CLOSING = "\n})();\n";

// Scripts the build joins into one function: each linted with the others after it (`othersOf`
// the file names them) in the same function, so that what one defines and another uses is
// neither undefined nor unused. What is found on another's lines is its own, reported when it is
// linted; only a fault of the whole, such as a name two of them declare, is told here as well.
export function joinedScope(othersOf) {
  const parts = new Map();
  return {
    meta: { name: "morvex-joined-scope" },
    preprocess(text, file) {
      const others = othersOf(file);
      const pieces = [
        { file, text },
        ...others.map((other) => ({ file: other, text: fs.readFileSync(other, "utf8") })),
      ];
      let line = 1;
      for (const piece of pieces) {
        piece.firstLine = line;
        line += piece.text.split("\n").length;
      }
      parts.set(file, pieces);
      return [OPENING + pieces.map((piece) => piece.text).join("\n") + CLOSING];
    },
    postprocess([messages], file) {
      const [own, ...others] = parts.get(file);
      const ownLines = others.length ? others[0].firstLine - 1 : Infinity;
      const shown = [];
      for (const message of messages) {
        if (message.line <= ownLines) {
          shown.push(message.line === 1 ? unwrapped(message) : message);
        } else if (message.fatal) {
          const other = others.findLast((piece) => piece.firstLine <= message.line) ?? own;
          const where = `${path.basename(other.file)}:${message.line - other.firstLine + 1}`;
          shown.push({
            ...message,
            line: 1,
            column: 1,
            message: `joined with the others, ${where}: ${message.message}`,
          });
        }
      }
      return shown;
    },
  };
}

function unwrapped(message) {
  const moved = { ...message, column: message.column - OPENING.length };
  if (message.endLine === 1) moved.endColumn = message.endColumn - OPENING.length;
  return moved;
}
