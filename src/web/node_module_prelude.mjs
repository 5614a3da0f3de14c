// Put ahead of the node module of the page's calls (--extern-pre-js): emscripten 3.1.6 loads its
// runtime in node as CommonJS does, with require and __dirname, which an ES module has not.
import { createRequire } from "node:module";
import path from "node:path";
import { fileURLToPath } from "node:url";

/* eslint-disable no-unused-vars -- the code emscripten puts behind them reads them */
const require = createRequire(import.meta.url);
const __dirname = path.dirname(fileURLToPath(import.meta.url));
/* eslint-enable no-unused-vars */
