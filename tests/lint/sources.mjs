// The scripts the format and the lint hold: the browser edition's and its tests', from the
// source root.
import path from "node:path";
import { fileURLToPath } from "node:url";

export const SOURCE_ROOT = path.resolve(fileURLToPath(new URL("../..", import.meta.url)));
export const FOLDERS = ["src/web", "tests/web", "tests/lint"];
