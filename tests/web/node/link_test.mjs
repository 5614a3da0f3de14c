// A dictionary's link as the page reads it, and makes it as the sharing does: the program's codec,
// compiled to WebAssembly, around pako's deflate against the preset and node's own inflate, as the
// browser's is around the page; the presets fetched from the site, here its source files.
import assert from "node:assert/strict";
import fs from "node:fs";
import { after, before, test } from "node:test";

import { assembleLink } from "../../../src/web/page/dictionary_codec.js";
import { linkedDictionary } from "../../../src/web/page/link.js";
import { deflateRaw } from "../../../src/web/tools/node_modules/pako/dist/pako.esm.mjs";
import { PROGRAM_MISSING, loadProgram } from "./program_in_node.mjs";

const SITE = "https://morvex.test/trida/";
const TSV = new TextEncoder().encode(
  "#columns:Base form\tCzech form\tPast simple\tPast participle\n" +
    "go\tjít\twent\tgone\nsee\tvidět\tsaw\tseen\nbe\tbýt\twas/were\tbeen\n",
);
const STARTER = fs.readFileSync(new URL("../../../data/TuLo.tsv", import.meta.url));
// As morvex-dict link made it before links had a preset.
const V1_LINK =
  "https://morvex.test/trida/#slovnik=Slovesa&v1=thFRZEvP58w6vLaEszw1r4QzPT8vlas4NZWzLDPlyOwSzuL" +
  "Eck4gN48rKZUz6fBeoKrEYv3y1CIgDyQKAA";

// The site's files the page fetches, as the build puts them there; what was fetched, in order.
const siteFiles = {
  "TuLo.tsv": STARTER,
  "T1.tsv": fs.readFileSync(new URL("../../../data/presets/T1.tsv", import.meta.url)),
};
let fetched = [];
const ownFetch = globalThis.fetch;

before(async () => {
  globalThis.fetch = async (file) => {
    fetched.push(file);
    return file in siteFiles ? new Response(siteFiles[file]) : new Response("", { status: 404 });
  };
  if (!PROGRAM_MISSING) await loadProgram();
});

after(() => {
  globalThis.fetch = ownFetch;
});

// The link as the page's Sdílet makes it: the list deflated against the newest preset.
function shared(name, tsv) {
  return assembleLink(SITE, name, tsv, deflateRaw(tsv, { dictionary: STARTER }));
}

test(
  "a link the page makes reads back to its name and list, its preset fetched once",
  { skip: PROGRAM_MISSING },
  async () => {
    const made = shared("Slovesa 7.B", TSV);
    assert.equal(made.refusal, undefined);
    assert.match(
      made.link,
      /^https:\/\/morvex\.test\/trida\/#slovnik=Slovesa%207\.B&v2=T1\.[A-Z2-7]+$/,
    );
    fetched = [];
    const read = await linkedDictionary(made.link.slice(SITE.length));
    assert.deepEqual(fetched, ["TuLo.tsv"]);
    assert.equal(read.problem, undefined);
    assert.equal(read.name, "Slovesa 7.B");
    assert.deepEqual(read.tsv, TSV);
  },
);

test(
  "the whole starter and a link of version 1 read byte for byte",
  { skip: PROGRAM_MISSING },
  async () => {
    const whole = await linkedDictionary(shared("TuLo", STARTER).link);
    assert.deepEqual(Buffer.from(whole.tsv), STARTER);
    fetched = [];
    const v1 = await linkedDictionary(V1_LINK);
    assert.deepEqual(fetched, []);
    assert.equal(v1.name, "Slovesa");
    assert.equal(
      new TextDecoder().decode(v1.tsv),
      "go\tjít\twent\tgone\nsee\tvidět\tsaw\tseen\nbe\tbýt\twas/were\tbeen\n",
    );
  },
);

test(
  "a damaged, cut, later or hostile link, or one whose preset the site lacks, is refused in Czech",
  { skip: PROGRAM_MISSING },
  async () => {
    const { link } = shared("a", TSV);
    const fragment = link.slice(SITE.length);
    const data = fragment.slice(fragment.indexOf("&v2="));
    const cases = [
      [fragment.slice(0, -6), /^odkaz je poškozený nebo useknutý/],
      ["#slovnik=a" + data.replace("v2=T1.", "v2=T1.*"), /^odkaz je poškozený/],
      ["#slovnik=a" + data.replace("v2=", "v3="), /^odkaz vytvořil novější morvex$/],
      [
        "#slovnik=a" + data.replace("v2=T1.", "v2=T7."),
        /^odkaz jmenuje seznam sloves, který má jen novější morvex$/,
      ],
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
    for (let length = fragment.indexOf("&v2="); length < fragment.length; length++)
      assert.notEqual((await linkedDictionary(fragment.slice(0, length))).problem, undefined);
    const starter = siteFiles["TuLo.tsv"];
    delete siteFiles["TuLo.tsv"];
    try {
      assert.deepEqual(await linkedDictionary(fragment), {
        problem: "Seznam sloves k odkazu chybí.",
      });
    } finally {
      siteFiles["TuLo.tsv"] = starter;
    }
  },
);

test(
  "a name no link carries, or a list too long for one, makes no link",
  { skip: PROGRAM_MISSING },
  async () => {
    assert.match(shared("a:b", TSV).refusal ?? "", /nemůže být názvem v odkazu/);
    const lines = Array.from(
      { length: 400 },
      (_, index) => `v${index}${"x".repeat(9)}\t${index}\tw${index}\tz${index}`,
    );
    const long = shared("dlouhy", new TextEncoder().encode(lines.join("\n") + "\n"));
    assert.match(long.refusal ?? "", /znaků/);
  },
);
