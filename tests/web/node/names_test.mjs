// The page's one rule for a dictionary's name, with the program's code page behind it: what the
// name prompt can type is what the page accepts and suggests.
import assert from "node:assert/strict";
import { before, test } from "node:test";

import { NAME_LIMIT, nameProblem, suggestedName, verbs } from "../../../src/web/page/names.js";
import { PROGRAM_MISSING, loadProgram } from "./program_in_node.mjs";

before(async () => {
  if (!PROGRAM_MISSING) await loadProgram();
});

test(
  "a name the prompt can type passes; any other is refused with the reason",
  { skip: PROGRAM_MISSING },
  () => {
    for (const name of ["TuLo", "Slovesa 7.B", "Žluťoučký kůň", "a".repeat(NAME_LIMIT)])
      assert.equal(nameProblem(name), null, name);
    const refused = [
      ["", /Zadejte název/],
      ["a".repeat(NAME_LIMIT + 1), /nejvýše 251 znaků/],
      ["třída/7", /lomítko/],
      ["a\\b", /lomítko/],
      [".skryty", /tečkou/],
      ["a\tb", /Znak „\t“ program napsat neumí/],
      ["日本", /Znak „日“ program napsat neumí/],
      ["€uro", /Znak „€“/],
    ];
    for (const [name, reason] of refused) assert.match(nameProblem(name) ?? "", reason, name);
  },
);

test("a file suggests a name that passes the rule", { skip: PROGRAM_MISSING }, () => {
  const cases = [
    ["TuLo.slv", "TuLo"],
    ["slovesa 7.B.tsv", "slovesa 7.B"],
    ["Verbs.CSV", "Verbs"],
    ["..hidden.txt", "hidden"],
    ["日本語.tsv", "___"],
    ["a/b.tsv", "a_b"],
    [".tsv", "slovnik"],
    ["x".repeat(300) + ".tsv", "x".repeat(NAME_LIMIT)],
  ];
  for (const [file, name] of cases) {
    assert.equal(suggestedName(file), name, file);
    assert.equal(nameProblem(suggestedName(file)), null, file);
  }
});

test("verbs are counted as Czech counts them", () => {
  const cases = [
    [1, false, "1 sloveso"],
    [3, false, "3 slovesa"],
    [5, false, "5 sloves"],
    [12, false, "12 sloves"],
    [1, true, "1 slovesem"],
    [30, true, "30 slovesy"],
  ];
  for (const [count, by, text] of cases) assert.equal(verbs(count, by), text);
});
