// ESLint's view of the scripts that the build changes before a browser reads them.
import { maskForLint } from "./templates.mjs";

// A template, masked into JavaScript of the same length, so that every position holds.
export const template = {
  meta: { name: "morvex-template" },
  preprocess: (text, file) => [maskForLint(file, text)],
  postprocess: ([messages]) => messages,
};
