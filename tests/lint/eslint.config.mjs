// What ESLint holds the browser edition's scripts and their tests to (lint.mjs runs it): the
// rules that catch faults, and each script's setting: a module in node, a test that hands
// functions to the page, the page's modules, a worker, an emscripten library.
import fs from "node:fs";
import path from "node:path";

import js from "@eslint/js";
import importPlugin from "eslint-plugin-import";
import globals from "globals";

import { template } from "./processors.mjs";
import { SOURCE_ROOT } from "./sources.mjs";

// What emscripten's runtime gives the code of a library (--js-library) beside it.
const EMSCRIPTEN_RUNTIME = Object.fromEntries(
  ["Module", "HEAPU8", "UTF8ToString"].map((name) => [name, "readonly"]),
);
// What an emscripten library (--js-library) is written with: the library it merges into, the
// macros of its preprocessor, which the masks leave as calls, the runtime's printing and text;
// and what its functions list in their __deps, "$NAME" as NAME, a C function "name" as _name.
function emscriptenLibrary(file) {
  const deps = [...fs.readFileSync(file, "utf8").matchAll(/__deps: \[([^\]]*)\]/g)]
    .flatMap((match) => [...match[1].matchAll(/"([^"]+)"/g)].map(([, name]) => name))
    .map((name) => (name.startsWith("$") ? name.slice(1) : "_" + name));
  const names = [
    "mergeInto",
    "LibraryManager",
    "cDefine",
    "makeGetValue",
    "makeSetValue",
    "C_STRUCTS",
    "out",
    "err",
    "UTF8ArrayToString",
    ...deps,
  ];
  return Object.fromEntries(names.map((name) => [name, "readonly"]));
}

export default [
  { ignores: ["**/node_modules/"] },
  js.configs.recommended,
  {
    plugins: { import: importPlugin },
    settings: {
      "import/extensions": [".js", ".mjs"],
      "import/resolver": { node: { extensions: [".js", ".mjs"] } },
    },
    linterOptions: { reportUnusedDisableDirectives: "error" },
    rules: {
      eqeqeq: ["error", "smart"],
      "array-callback-return": "error",
      "no-self-compare": "error",
      "no-template-curly-in-string": "error",
      "no-unmodified-loop-condition": "error",
      "no-unreachable-loop": "error",
      "no-useless-assignment": "error",
      // Modules: a cycle, a relative import of a file or a name that is not there.
      "import/no-cycle": ["error", { ignoreExternal: true }],
      "import/no-unresolved": ["error", { ignore: ["^[^.]"] }],
      "import/named": "error",
      "import/export": "error",
      "import/no-duplicates": "error",
    },
  },
  {
    files: ["**/*.mjs"],
    languageOptions: { sourceType: "module", globals: globals.node },
  },
  // The tests run in node, and hand functions to the page, which run there: the page's own names
  // too, the program's module and what the tests put into it.
  {
    files: ["tests/web/**/*.mjs"],
    languageOptions: {
      globals: {
        ...globals.node,
        ...globals.browser,
        Module: "readonly",
        readScreenCanvas: "readonly",
      },
    },
  },
  {
    files: ["tests/web/reference_page/*.js"],
    languageOptions: { sourceType: "script", globals: globals.browser },
  },
  // The page's modules, which the build bundles; program.js alone names emscripten's runtime,
  // in a comment of its own.
  {
    files: ["src/web/page/*.js"],
    languageOptions: { sourceType: "module", globals: globals.browser },
  },
  {
    files: ["src/web/sw.js"],
    processor: template,
    languageOptions: { sourceType: "script", globals: globals.serviceworker },
  },
  // The program's system calls, each with the parameters of its C signature, used or not.
  {
    files: ["src/web/web_files.js"],
    processor: template,
    languageOptions: {
      sourceType: "script",
      globals: {
        ...globals.browser,
        ...EMSCRIPTEN_RUNTIME,
        ...emscriptenLibrary(path.join(SOURCE_ROOT, "src/web/web_files.js")),
      },
    },
    rules: { "no-unused-vars": ["error", { args: "none" }] },
  },
];
