// The browser's key events as the PC keys the program reads.
import assert from "node:assert/strict";
import { test } from "node:test";

import { pcKeyOf } from "../../../src/web/page/key_codes.js";

const key = (name, modifiers = {}) => ({ key: name, ...modifiers });

test("keys the program reads become its characters or scan codes", () => {
  const cases = [
    [key("Enter"), 13],
    [key("Backspace"), 8],
    [key("Escape"), 27],
    [key("ArrowUp"), 0x48 << 8],
    [key("PageDown"), 0x51 << 8],
    [key("F1"), 0x3b << 8],
    [key("F10"), 0x44 << 8],
    [key("F12"), 0x86 << 8],
    [key("a", { ctrlKey: true }), 1],
    [key("S", { ctrlKey: true, shiftKey: true }), 19],
  ];
  for (const [event, code] of cases) assert.equal(pcKeyOf(event), code, JSON.stringify(event));
});

// Tab moves the focus out of the program's field, to the page's controls and back.
test("text, the browser's own shortcuts, Tab and composing keys are left alone", () => {
  const cases = [
    key("a"),
    key("č"),
    key("c", { ctrlKey: true }),
    key("v", { ctrlKey: true }),
    key("Enter", { altKey: true }),
    key("ArrowLeft", { metaKey: true }),
    key("Tab"),
    key("Tab", { shiftKey: true }),
    key("Enter", { isComposing: true }),
    key("Shift"),
    key("F13"),
  ];
  for (const event of cases) assert.equal(pcKeyOf(event), null, JSON.stringify(event));
});
