// What a screen reader is given to say of each frame: the rows as words, and a drill's question
// and verdict as the program told them.
import assert from "node:assert/strict";
import { test } from "node:test";

import { frameSpeech, rowWords } from "../../../src/web/page/reader.js";

test("rows become words: box lines and the banner silent, table cells joined", () => {
  const cases = [
    ["  __  __  ___  ___ \\ \\ / /", ""],
    ["            M O R V E X", ""],
    ["     ╔═══════════════╦═══════════════╗", ""],
    [
      "     ║  Base form    ║     česky     ║  past simple  ║past participle║",
      "Base form, česky, past simple, past participle",
    ],
    ["     ║ go            ║               ║               ║               ║", "go"],
    ["Zadej název   slovníku (TuLo):", "Zadej název slovníku (TuLo):"],
    ["Nápověda", "Nápověda"],
  ];
  for (const [row, words] of cases) assert.equal(rowWords(row), words, row);
});

// A drill's screen: the answer grid's titles on rows 12 and 13, its answers on row 15 where the
// cursor is, the verdict under it.
const ANSWER_ROW = 15;
const GRID = {
  11: "     ╔═══════════════╦═══════════════╦═══════════════╦═══════════════╗",
  12: "     ║  Base form    ║     česky     ║  past simple  ║past participle║",
  13: "     ║Základní tvar  ║     česky     ║  minulý čas   ║předminulý čas ║",
  14: "     ╠═══════════════╬═══════════════╬═══════════════╬═══════════════╣",
  15: "     ║ go            ║               ║               ║               ║",
  16: "     ╚═══════════════╩═══════════════╩═══════════════╩═══════════════╝",
};
const WRONG = {
  17: "                                 ŠPATNĚ  !!!",
  18: GRID[11],
  19: GRID[12],
  20: GRID[13],
  21: GRID[14],
  22: "     ║ go          ║ jít           ║ went          ║ gone          ║",
  23: GRID[16],
  24: "Pro návrat do hlavního menu stiskněte M",
};
const RIGHT = { 17: "                                   DOBŘE", 24: WRONG[24] };
const QUESTION = { forms: ["go", "jít", "went", "gone"], shown: 0, typing: 1 };

function screen(...parts) {
  const rows = Array(25).fill("");
  for (const part of parts) for (const [row, text] of Object.entries(part)) rows[row - 1] = text;
  return rows;
}

// What is said going from the screen `before` to `after`.
function spoken(before, after, drill = {}) {
  const words = after.map(rowWords);
  const speech = frameSpeech({
    heard: before.map(rowWords),
    rows: after,
    words,
    row: ANSWER_ROW,
    editing: false,
    question: null,
    verdict: null,
    told: false,
    ...drill,
  });
  return speech.text;
}

test("a new screen is read in order; letters typed on the cursor's row are left to the reader", () => {
  const lines = { 1: "Nápověda", 2: "Vypnout zvuk ?" };
  const menu = screen(lines);
  assert.equal(spoken(screen(), menu), "Nápověda\nVypnout zvuk ?");
  const typed = screen(lines, { 15: "Zadej název slovníku: Tu" });
  assert.equal(spoken(menu, typed, { editing: true }), "");
  assert.equal(spoken(menu, typed), "Zadej název slovníku: Tu", "an Enter's frame is said");
});

test("a question says the form shown and the one to type instead of the grid", () => {
  const asked = screen(GRID);
  assert.equal(spoken(screen(), asked, { question: QUESTION }), "Base form: go. Napište česky.");
  const next = { ...QUESTION, typing: 2 };
  const answered = screen(GRID, {
    15: "     ║ go            ║ jít           ║               ║               ║",
  });
  assert.equal(spoken(asked, answered, { question: next }), "Base form: go. Napište past simple.");
  const czech = { forms: QUESTION.forms, shown: 1, typing: 0 };
  assert.equal(spoken(screen(), asked, { question: czech }), "česky: jít. Napište Base form.");
});

test("a verdict comes first, a wrong one with the right forms instead of their table", () => {
  const asked = screen(GRID);
  const drill = { question: QUESTION, verdict: false };
  assert.equal(
    spoken(asked, screen(GRID, WRONG), drill),
    "ŠPATNĚ.\nSprávně: Base form go, česky jít, past simple went, past participle gone.\n" +
      "Pro návrat do hlavního menu stiskněte M",
  );
  assert.equal(
    spoken(asked, screen(GRID, RIGHT), { question: QUESTION, verdict: true }),
    "DOBŘE.\nPro návrat do hlavního menu stiskněte M",
  );
});

test("a verdict waits for the frame that shows it, is told once, and ends the question", () => {
  const asked = screen(GRID);
  // The low tone plays before the verdict is drawn: nothing new to say yet.
  assert.equal(spoken(asked, asked, { question: QUESTION, verdict: false }), "");
  const shown = screen(GRID, RIGHT);
  const prompt = screen(GRID, RIGHT, { 24: "Pro návrat do hlavního menu stiskněte M " + "!" });
  assert.equal(
    spoken(shown, prompt, { question: QUESTION, verdict: true, told: true }),
    "Pro návrat do hlavního menu stiskněte M !",
  );
});
