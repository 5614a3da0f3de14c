// A dictionary's link as the page makes and reads it: the program's codec, compiled to
// WebAssembly, around node's own raw deflate, as the browser's is around the page.
import assert from "node:assert/strict";
import { before, test } from "node:test";

import { dictionaryLink, linkedDictionary } from "../../../src/web/page/link.js";
import { PROGRAM_MISSING, loadProgram } from "./program_in_node.mjs";

const SITE = "https://morvex.test/trida/";
const TSV = new TextEncoder().encode(
  "#columns:Base form\tCzech form\tPast simple\tPast participle\n" +
    "go\tjít\twent\tgone\nsee\tvidět\tsaw\tseen\nbe\tbýt\twas/were\tbeen\n",
);

before(async () => {
  if (!PROGRAM_MISSING) await loadProgram();
});

test(
  "a link the page makes reads back to its name and list",
  { skip: PROGRAM_MISSING },
  async () => {
    const made = await dictionaryLink(SITE, "Slovesa 7.B", TSV);
    assert.equal(made.problem, undefined);
    assert.ok(made.link.startsWith(SITE + "#slovnik=Slovesa%207.B&v1="), made.link);
    const read = await linkedDictionary(made.link.slice(SITE.length));
    assert.equal(read.problem, undefined);
    assert.equal(read.name, "Slovesa 7.B");
    assert.deepEqual(read.tsv, TSV);
  },
);

test(
  "a damaged, cut, later or hostile link is refused in Czech",
  { skip: PROGRAM_MISSING },
  async () => {
    const { link } = await dictionaryLink(SITE, "a", TSV);
    const fragment = link.slice(SITE.length);
    const data = fragment.slice(fragment.indexOf("&v1="));
    const cases = [
      [fragment.slice(0, -6), /^odkaz je poškozený nebo useknutý/],
      ["#slovnik=a" + data.replace("v1=", "v1=*"), /^odkaz je poškozený/],
      ["#slovnik=a" + data.replace("v1=", "v2="), /^odkaz vytvořil novější morvex/],
      ["#slovnik=..%2Fa" + data, /^odkaz nazývá svůj slovník/],
      [fragment + "A".repeat(4000), /^odkaz má \d+ znaků/],
      // A name the link may carry but the program's name prompt cannot type.
      ["#slovnik=%E6%97%A5" + data, /^Znak „日“ program napsat neumí/],
    ];
    for (const [cut, refusal] of cases) {
      const read = await linkedDictionary(cut);
      assert.match(read.problem ?? "", refusal, cut.slice(0, 60));
      assert.equal(read.tsv, undefined);
    }
  },
);

test(
  "a name no link carries, or a list too long for one, makes no link",
  { skip: PROGRAM_MISSING },
  async () => {
    const hostile = await dictionaryLink(SITE, "a:b", TSV);
    assert.match(hostile.problem ?? "", /nemůže být názvem v odkazu/);
    const lines = Array.from(
      { length: 400 },
      (_, index) => `v${index}${"x".repeat(9)}\t${index}\tw${index}\tz${index}`,
    );
    const long = await dictionaryLink(
      SITE,
      "dlouhy",
      new TextEncoder().encode(lines.join("\n") + "\n"),
    );
    assert.match(long.problem ?? "", /znaků/);
  },
);
