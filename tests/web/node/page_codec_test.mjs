// The page's calls in node, through the module the web build makes (MORVEX_PAGE_CODEC names its
// page_codec.mjs): a dictionary's link made around pako's deflate against the preset and read
// around node's own inflate as the page does it around the browser's, the same link as
// morvex-dict's, the refusals in Czech, links morvex-dict made read the page's way, and the
// import and export of a dictionary's bytes in memory, the reading named as morvex-dict names it.
import assert from "node:assert/strict";
import fs from "node:fs";
import { before, describe, test } from "node:test";

import { deflateRaw } from "../../../src/web/tools/node_modules/pako/dist/pako.esm.mjs";
import { newAssignmentKey } from "../../../src/web/page/assignment_key.js";

const MODULE = process.env.MORVEX_PAGE_CODEC;
const SITE = "https://morvex.test/trida/";
const TSV =
  "understand\trozumět\tunderstood\tunderstood\nbecome\tstát se\tbecame\tbecome\n" +
  'say "hi"\tpozdravit\tsaid hi\tsaid hi\n';

// morvex-dict's refusals as po/morvex-dict/cs.po has them.
const DAMAGED = "odkaz je poškozený nebo useknutý: požádejte o něj znovu, celý";
const LATER = "odkaz vytvořil novější morvex";
const UNKNOWN_PRESET = "odkaz jmenuje seznam sloves, který má jen novější morvex";
const BADLY_NAMED = "odkaz nazývá svůj slovník tak, jak se žádný slovník nejmenuje";
const unpackedPast = (bytes) =>
  "odkaz se rozbalí na víc, než může mít seznam slov, tedy nejvýš 131070 řádků po nejvýš " +
  `65536 B a celkem ${bytes} B: takový odkaz žádný morvex nevytvoří; požádejte o odkaz ` +
  "vytvořený příkazem morvex-dict link";

// What `morvex-dict link --site https://morvex.test/trida/ "Třída 7.A"` printed for the dictionary
// imported from these five lines, before links had a preset and after, and what morvex-dict
// export writes of it.
const MORVEX_DICT_LINK_V2 =
  "https://morvex.test/trida/#slovnik=T%C5%99%C3%ADda%207.A&v2=T1.AGPAI7RDHZ3PDDZEUGGC3AA2U4UMGC6A" +
  "5JPECKJDKMEZQMFKQC7ANF7RYANF6IJDCNDOH2EUAIAA";
const MORVEX_DICT_LINK =
  "https://morvex.test/trida/#slovnik=T%C5%99%C3%ADda%207.A&v1=AZ4Efk2NSw7DIAxE1_YpUG7mBEcgAa7A" +
  "JCJXyapnaQ9WN1WlbObzZjG9eK5NqXiocvT8PhX6j4n4W8SZF8kMTV9PdY3BOuXLDOMSRAxuY65kcwQD1i8t2Gi4KcQJHn" +
  "L4SltUaBS9C_HvuKYBifX7vybeTWQv-AE";
const MORVEX_DICT_EXPORT =
  "understand\trozumět\tunderstood\tunderstood\nbecome\tstát se\tbecame\tbecome\n" +
  'choose\tvybrat si\tchose\tchosen\nsay "hi"\tpozdravit\tsaid hi\tsaid hi\n' +
  "fly\tletět\tflew\tflown\n";

const utf8 = (text) => new TextEncoder().encode(text);

// A preset as the site serves it, by its file's name without ".tsv": the newest is the starter's
// TSV, older ones their frozen copies.
const sitePreset = (file) =>
  fs.readFileSync(
    new URL(
      file === "TuLo" ? "../../../data/TuLo.tsv" : `../../../data/presets/${file}.tsv`,
      import.meta.url,
    ),
  );

// The stream behind a stored block holding the preset, as the page hands it to the inflater.
const behindPreset = (preset, stream) =>
  Buffer.concat([
    Buffer.from([
      0,
      preset.length & 255,
      preset.length >> 8,
      ~preset.length & 255,
      (~preset.length >> 8) & 255,
    ]),
    preset,
    stream,
  ]);
const text = (bytes) => new TextDecoder().decode(bytes);

// The module's calls as the page makes them: strings on the stack for the call alone, bytes
// through the input and the output.
function pageCalls(codec) {
  const call = (name, ...args) => {
    const stack = codec.stackSave();
    try {
      const values = args.map((value) =>
        typeof value === "string" ? codec.allocateUTF8OnStack(value) : value,
      );
      return codec.UTF8ToString(codec["_" + name](...values));
    } finally {
      codec.stackRestore(stack);
    }
  };
  // The memory may grow as the room is made: its view is taken after.
  const input = (...parts) => {
    const size = parts.reduce((sum, part) => sum + part.length, 0);
    let at = codec._morvex_input(size);
    for (const part of parts) {
      codec.HEAPU8.set(part, at);
      at += part.length;
    }
    return size;
  };
  const output = () => {
    const at = codec._morvex_output();
    return codec.HEAPU8.slice(at, at + codec._morvex_output_size());
  };
  return { call, input, output };
}

// The stream inflated as the page inflates it: stopped once past the limit, the pieces so far
// kept when the stream is rejected.
async function inflated(stream, limit) {
  const inflater = new DecompressionStream("deflate-raw");
  const writer = inflater.writable.getWriter();
  writer
    .write(stream)
    .then(() => writer.close())
    .catch(() => {});
  const reader = inflater.readable.getReader();
  const parts = [];
  let size = 0;
  try {
    for (let part; !(part = await reader.read()).done;) {
      parts.push(part.value);
      size += part.value.length;
      if (size > limit) {
        await reader.cancel();
        return { bytes: Buffer.concat(parts), ending: 1 };
      }
    }
    return { bytes: Buffer.concat(parts), ending: 0 };
  } catch {
    return { bytes: Buffer.concat(parts), ending: 2 };
  }
}

describe(
  "the page's calls",
  { skip: !MODULE && "MORVEX_PAGE_CODEC is not set: the web build makes page_codec.mjs" },
  () => {
    let codec, call, input, output;

    before(async () => {
      codec = await (await import(MODULE)).default();
      ({ call, input, output } = pageCalls(codec));
    });

    async function makeLink(name, tsv, assignment = "") {
      const deflated = deflateRaw(tsv, { dictionary: sitePreset("TuLo") });
      const refusal = call(
        "morvex_link_make",
        SITE,
        name,
        assignment,
        input(tsv, deflated) - deflated.length,
        deflated.length,
      );
      return { refusal, link: text(output()) };
    }

    async function readLink(link) {
      const refusal = call("morvex_link_unpack", link);
      if (refusal) return { refusal };
      const name = call("morvex_link_name");
      const assignment = call("morvex_link_assignment");
      const file = call("morvex_link_preset");
      const preset = file ? sitePreset(file) : Buffer.alloc(0);
      const stream = file ? behindPreset(preset, output()) : output();
      const limit = codec._morvex_link_inflate_limit() + preset.length;
      const { bytes, ending } = await inflated(stream, limit);
      const tsv = bytes.subarray(preset.length);
      return { refusal: call("morvex_link_check", input(tsv), ending), name, tsv, assignment };
    }

    test("a link made around pako's deflate is morvex-dict's and reads back", async () => {
      const made = await makeLink("Třída 7.A", utf8(TSV));
      assert.equal(made.refusal, "");
      assert.match(
        made.link,
        /^https:\/\/morvex\.test\/trida\/#slovnik=T%C5%99%C3%ADda%207\.A&v2=T1\.[A-Z2-7]+$/,
      );
      const read = await readLink(made.link);
      assert.equal(read.refusal, "");
      assert.equal(read.name, "Třída 7.A");
      assert.equal(text(read.tsv), TSV);
      assert.equal(
        (await makeLink("Třída 7.A", utf8(MORVEX_DICT_EXPORT))).link,
        MORVEX_DICT_LINK_V2,
      );
    });

    test("an assignment's key goes into the link before its data and comes back with it", async () => {
      const key = newAssignmentKey();
      const made = await makeLink("Třída 7.A", utf8(MORVEX_DICT_EXPORT), key);
      assert.equal(made.link, MORVEX_DICT_LINK_V2.replace("&v2=", `&ukol=${key}&v2=`));
      const read = await readLink(made.link);
      assert.deepEqual([read.refusal, read.assignment], ["", key]);
      assert.equal((await readLink(MORVEX_DICT_LINK_V2)).assignment, "");
      for (const bad of [key.slice(1), key + "A", key.toLowerCase(), ""])
        assert.equal(
          (await readLink(MORVEX_DICT_LINK_V2.replace("&v2=", `&ukol=${bad}&v2=`))).refusal,
          DAMAGED,
          bad,
        );
    });

    test("links morvex-dict made, of either version, read the page's way to what it exports", async () => {
      for (const link of [MORVEX_DICT_LINK, MORVEX_DICT_LINK_V2]) {
        const read = await readLink(link);
        assert.equal(read.refusal, "");
        assert.equal(read.name, "Třída 7.A");
        assert.equal(text(read.tsv), MORVEX_DICT_EXPORT);
      }
    });

    test("a damaged, cut, later, badly named or overlong link is refused in Czech", async () => {
      const cases = [];
      for (const link of [MORVEX_DICT_LINK, MORVEX_DICT_LINK_V2]) {
        const data = link.indexOf("&v") + "&v1=".length;
        const flipped = link.slice(0, -3) + (link.at(-3) === "A" ? "B" : "A") + link.slice(-2);
        cases.push(
          [flipped, DAMAGED],
          [link.replace(/&v[12]=/, "&v3="), LATER],
          [link.replace("slovnik=T", "slovnik=.T"), BADLY_NAMED],
          [link.replace("slovnik=T", "slovnik=%2FT"), BADLY_NAMED],
          [link.replace("#", ""), DAMAGED],
          [
            link + "A".repeat(4000),
            `odkaz má ${link.length + 4000} znaků, víc než kterýkoli, jaký morvex vytvoří (nejvýš 4000)`,
          ],
        );
        for (let length = data; length < link.length; ++length)
          cases.push([link.slice(0, length), DAMAGED]);
      }
      cases.push([MORVEX_DICT_LINK_V2.replace("&v2=T1.", "&v2=T9."), UNKNOWN_PRESET]);
      for (const [given, refusal] of cases) {
        const read = await readLink(given);
        assert.equal(read.refusal, refusal, given);
        if (call("morvex_link_unpack", given)) assert.equal(call("morvex_link_name"), "", given);
      }
    });

    test("a link unpacking past a word list's bounds is refused at the bound the page inflates to", async () => {
      const limit = codec._morvex_link_inflate_limit();
      for (const unpacked of ["\n".repeat(2000000), "a".repeat(65537)]) {
        const bomb = await makeLink("bomb", utf8(unpacked));
        assert.equal(bomb.refusal, "");
        assert.ok(bomb.link.length <= 4000);
        assert.equal((await readLink(bomb.link)).refusal, unpackedPast(limit));
      }
      // What the page stopped inflating one past the limit is refused whatever it holds.
      call("morvex_link_unpack", MORVEX_DICT_LINK);
      assert.equal(
        call("morvex_link_check", input(utf8(MORVEX_DICT_EXPORT)), 1),
        unpackedPast(limit),
      );
      assert.equal(call("morvex_link_check", input(utf8(MORVEX_DICT_EXPORT)), 2), DAMAGED);
      assert.equal(call("morvex_link_check", input(utf8(MORVEX_DICT_EXPORT)), 0), "");
    });

    test("no link is made of a name no link carries or of a list too long for one", async () => {
      assert.match(
        (await makeLink("a/b", utf8(TSV))).refusal,
        /^„a\/b“ nemůže být názvem v odkazu/,
      );
      assert.equal(
        (await makeLink("", utf8(TSV))).refusal.startsWith("„“ nemůže být názvem"),
        true,
      );
      // Letters at random compress to about three quarters of their bytes: far past the bar.
      let random = 7;
      const letters = Array.from({ length: 400 }, () => {
        let form = "";
        for (let k = 0; k < 12; k++)
          form += String.fromCharCode(97 + ((random = (random * 48271) % 2147483647) % 26));
        return form + "\ta\tb\tc\n";
      }).join("");
      assert.match(
        (await makeLink("Velký", utf8(letters))).refusal,
        /^odkaz by měl \d+ znaků a chatovací programy a prohlížeče přenesou celé jen odkazy do 4000 znaků: rozdělte seznam$/,
      );
    });

    test("import reads the word list as the options name it, into 52-byte records", () => {
      const list = utf8("base;czech;past;participle\n<b>go</b>;jít;went;gone\n");
      const cases = [
        ["separator=semicolon&header=header&html=html", ["go"]],
        ["separator=;&header=header&html=no-html", ["<b>go</b>"]],
        ["encoding=utf-8&separator=semicolon&html=html&header=no-header", ["base", "go"]],
        ["encoding=&separator=&html=&header=", ["<b>go</b>"]],
      ];
      for (const [options, forms] of cases) {
        assert.equal(call("morvex_import", input(list), 1, options), "", options);
        const records = output();
        assert.equal(records.length, 52 * forms.length, options);
        const first = forms.map((_, k) =>
          text(records.subarray(52 * k + 1, 52 * k + 1 + records[52 * k])),
        );
        assert.deepEqual(first, forms, options);
      }
      // "jít" in Windows-1250, which is no UTF-8.
      const windows = Uint8Array.from([...utf8("go;j"), 0xed, ...utf8("t;went;gone\n")]);
      assert.equal(call("morvex_import", input(windows), 1, "encoding=windows-1250"), "");
      assert.deepEqual(output().subarray(13, 17), Uint8Array.from([3, 0x6a, 0xa1, 0x74]));
      assert.match(call("morvex_import", input(windows), 1, "encoding=utf-8"), /^řádek 1: /);
      for (const options of ["encoding=klingon", "separator=dash", "html=yes", "colour=red"])
        assert.match(
          call("morvex_import", input(list), 1, options),
          /^neznámá volba čtení „.*“\n$/,
          options,
        );
      // Lines of too few or too many fields, split as named or as the content shows, counted in
      // each of Czech's three forms; a form too long, and one ending in a no-break space, named.
      const refusals = [
        ["go;jít;went\n", "separator=comma", /^řádek 1: 1 pole, čekána 4 oddělená čárkami/],
        ["go;jít;went\n", "", /^řádek 1: 3 pole, čekána 4 oddělená středníky/],
        ["go;jít;went;gone;x;y\n", "", /^řádek 1: 6 polí, čekána 4 oddělená středníky/],
        [
          "go;jít;went;gonegonegonegone\n",
          "",
          /^řádek 1: příčestí minulé „gonegonegonegone“ má 16 znaků, vejde se nejvýš 12\n$/,
        ],
        [
          "go;jít;went\u00a0;gone\n",
          "",
          /^řádek 1: minulý čas „went\u00a0“ končí znakem U\+00A0, který vypadá jako mezera/,
        ],
      ];
      for (const [line, options, refusal] of refusals)
        assert.match(call("morvex_import", input(utf8(line)), 1, options), refusal, line);
    });

    test("a dictionary's records are taken whole, and written back as morvex-dict exports them", () => {
      assert.equal(call("morvex_import", input(utf8(MORVEX_DICT_EXPORT)), 1, ""), "");
      const records = output();
      assert.equal(call("morvex_import", input(records), 0, ""), "");
      assert.deepEqual(output(), records);
      assert.equal(
        call("morvex_import", input(records.subarray(1)), 0, ""),
        "soubor není slovník: jeho délka 259 B není násobkem 52 B\n",
      );
      assert.equal(
        call("morvex_import", input(new Uint8Array(0)), 0, ""),
        "soubor neobsahuje žádná slovesa: nic se nezapisuje\n",
      );
      codec.FS.writeFile("/Třída.slv", records);
      assert.equal(call("morvex_export_tsv", "/Třída.slv"), "");
      assert.equal(text(output()), MORVEX_DICT_EXPORT);
      assert.equal(call("morvex_export_tsv", "/chybí.slv"), "slovník nenalezen");
      codec.FS.mkdir("/složka.slv");
      assert.equal(call("morvex_export_tsv", "/složka.slv"), "slovník nelze přečíst");
    });
  },
);
