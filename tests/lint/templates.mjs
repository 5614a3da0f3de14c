// Two of the browser edition's scripts are templates that the build fills in before any browser
// reads them: the service worker's @NAME@ placeholders (CMake's configure_file) and the file
// layer's {{{ … }}} macros (emscripten's library preprocessor). Neither is JavaScript as it
// stands, so each is masked into JavaScript of the same length, line for line, column for column,
// for the formatter and the linter, and the formatter's output unmasked again.
import path from "node:path";

import { SOURCE_ROOT } from "./sources.mjs";

const PLACEHOLDER = /@[A-Z_]+@/g;
const MACRO = /\{\{\{ .*? \}\}\}/g;
const TEMPLATES = new Map([
  ["src/web/sw.js", PLACEHOLDER],
  ["src/web/web_files.js", MACRO],
]);

function templateOf(file) {
  return TEMPLATES.get(path.relative(SOURCE_ROOT, path.resolve(file)).split(path.sep).join("/"));
}

// For the formatter: each placeholder or macro a number of its own length, which it keeps as
// it is; `unmask` puts them back into what it prints.
export function maskForFormat(file, text) {
  const pattern = templateOf(file);
  if (!pattern) return { masked: text, unmask: (formatted) => formatted };
  const originals = new Map();
  const masked = text.replace(pattern, (original) => {
    const token = "9" + String(originals.size).padStart(original.length - 1, "0");
    originals.set(token, original);
    return token;
  });
  // A token is a number of its own, whatever longer one starts with its digits.
  const whole = (token) => new RegExp(`\\b${token}\\b`, "g");
  for (const token of originals.keys())
    if (masked.match(whole(token)).length !== 1)
      throw new Error(`${file}: mask ${token} is not unique`);
  return {
    masked,
    unmask: (formatted) =>
      [...originals].reduce(
        (out, [token, original]) => out.replace(whole(token), () => original),
        formatted,
      ),
  };
}

// For the linter, which reads what the masks mean: a placeholder list a string's, and a macro the
// call it is, in parentheses. makeGetValue and makeSetValue take their pointer, offset and value
// as JavaScript in strings (the last, the type, is a name of its own), which are unquoted, so that
// the variables they use are seen used.
export function maskForLint(file, text) {
  const pattern = templateOf(file);
  if (pattern === PLACEHOLDER) return text.replace(/\[@([A-Z_]+)@\]/g, '["$1"]');
  if (pattern === MACRO)
    return text.replace(MACRO, (macro) => `(((${unquoteCode(macro.slice(3, -3))})))`);
  return text;
}

function unquoteCode(call) {
  const access = /^ (makeGetValue|makeSetValue)\((.*)\) $/.exec(call);
  if (!access) return call;
  const args = splitArguments(access[2]);
  const code = args.slice(0, -1).map((arg) => arg.replace(/^(\s*)"(.*)"$/, "$1 $2 "));
  return ` ${access[1]}(${[...code, args.at(-1)].join(",")}) `;
}

// The arguments of a call as written, split at the commas outside parentheses and strings.
function splitArguments(text) {
  const args = [];
  let depth = 0;
  let quoted = false;
  let start = 0;
  for (let at = 0; at < text.length; ++at) {
    const character = text[at];
    if (character === '"') quoted = !quoted;
    else if (!quoted && character === "(") ++depth;
    else if (!quoted && character === ")") --depth;
    else if (!quoted && depth === 0 && character === ",") {
      args.push(text.slice(start, at));
      start = at + 1;
    }
  }
  args.push(text.slice(start));
  return args;
}
