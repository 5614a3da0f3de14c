// The pupil's result link and the teacher's table: a result reads back as it was made, short
// enough for a classroom's QR code; every single-character change to a checked result is refused;
// a result of another list, under another key or without one is marked so; thirty results pasted
// at once give the per-verb counts; the CSV reads back in Python with its Czech letters; and
// morvex-dict results, reading the same links in C++, gives the same table byte for byte.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import { createRequire } from "node:module";
import os from "node:os";
import path from "node:path";
import { test } from "node:test";
import zlib from "node:zlib";

import { assignmentKeyBytes } from "../../../src/web/page/assignment_key.js";
import { crc32 } from "../../../src/web/page/crc32.js";
import {
  FORMAT,
  REFUSALS,
  RESULT_PREFIX,
  readResultText,
  resultText,
} from "../../../src/web/page/result_codec.js";
import { signedResultText } from "../../../src/web/page/result_mac.js";
import {
  REASONS,
  judgedResult,
  judgedResults,
  missedVerbs,
  tableCsv,
  tableRows,
} from "../../../src/web/page/result_table.js";

const qrcode = createRequire(import.meta.url)(
  "../../../src/web/tools/node_modules/qrcode-generator",
);

const SITE = "https://morvex.example.cz/";
const KEY = new Uint8Array(16).map((_, at) => at * 17 + 3);
const OTHER_KEY = new Uint8Array(16).fill(7);
const LIST_CRC = 0x1234abcd;
const BASES = Array.from({ length: 40 }, (_, at) => "verb" + (at + 1));
const LISTS = [{ name: "7.A lekce 3", crc: LIST_CRC, bases: BASES }];

function result(changes = {}) {
  return Object.assign(
    {
      kind: 1,
      date: Date.UTC(2027, 0, 4, 7, 5),
      crc: LIST_CRC,
      count: 40,
      right: 37,
      wrong: 4,
      missed: [5, 17, 40],
      pupil: "Jan Novák",
      list: "7.A lekce 3",
    },
    changes,
  );
}

function qrVersion(text) {
  const code = qrcode(0, "M");
  code.addData(text, "Byte");
  code.make();
  return (code.getModuleCount() - 17) / 4;
}

test("the CRC-32 is zlib's", () => {
  for (const text of ["", "a", "go\tjít\twent\tgone\n", "ř".repeat(1000)]) {
    const bytes = new TextEncoder().encode(text);
    assert.equal(crc32(bytes), zlib.crc32(bytes), text.slice(0, 10));
  }
});

test("a result reads back as made, signed or not, for lists of 20, 40 and 182 verbs", async (t) => {
  for (const count of [20, 40, 182])
    for (const missed of [[], [2, 9, count], Array.from({ length: count }, (_, at) => at + 1)]) {
      const made = result({
        count,
        missed,
        right: count - missed.length,
        wrong: missed.length + 1,
      });
      for (const key of [null, KEY]) {
        const link = SITE + (await signedResultText(made, key));
        const read = readResultText(link);
        assert.deepEqual(read.result, made, `${count} verbs, ${missed.length} missed`);
        assert.equal(read.mac !== null, key !== null);
        if (key)
          t.diagnostic(
            `${count} verbs, ${missed.length} missed: ${link.length} characters, QR version ${qrVersion(link)}`,
          );
      }
    }
  const classroom = SITE + (await signedResultText(result(), KEY));
  assert.ok(classroom.length <= 120, `${classroom.length} characters`);
  assert.ok(qrVersion(classroom) <= 7);
});

test("every single-character change to a checked result is refused", async (t) => {
  const link = SITE + (await signedResultText(result(), KEY));
  assert.equal((await judgedResult(link, LISTS, [KEY])).status, "checked");
  const alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_=%. ";
  const from = link.indexOf("#") + 1;
  let changes = 0;
  for (let at = from; at < link.length; at++)
    for (const character of alphabet) {
      if (character === link[at]) continue;
      const changed = link.slice(0, at) + character + link.slice(at + 1);
      const judged = await judgedResult(changed, LISTS, [KEY]);
      assert.equal(judged.status, "refused", `${changed}: ${judged.reason}`);
      changes++;
    }
  t.diagnostic(`${changes} changes refused`);
});

test("another list, another key, no key and no MAC are each marked so", async () => {
  const signed = SITE + (await signedResultText(result(), KEY));
  const unsigned = SITE + resultText(result());
  // A later format: the bytes of a result of format 2, its check made right.
  const bytes = Uint8Array.from(
    atob(resultText(result()).slice(RESULT_PREFIX.length).replace(/-/g, "+").replace(/_/g, "/")),
    (c) => c.charCodeAt(0),
  );
  bytes[0] = FORMAT + 1;
  const check = crc32(bytes.subarray(0, -2)) & 0xffff;
  bytes.set([check >> 8, check & 255], bytes.length - 2);
  const later =
    SITE +
    RESULT_PREFIX +
    btoa(String.fromCharCode(...bytes))
      .replace(/\+/g, "-")
      .replace(/\//g, "_")
      .replace(/=+$/, "");
  const otherList = [{ name: "7.A lekce 3", crc: LIST_CRC ^ 1, bases: [] }];
  const cases = [
    [signed, LISTS, [OTHER_KEY, KEY], "checked", ""],
    [signed, [], [KEY], "checked", ""],
    [signed, otherList, [KEY], "refused", REASONS.otherList],
    [signed, LISTS, [OTHER_KEY], "refused", REASONS.edited],
    [signed, LISTS, [], "unchecked", REASONS.noKey],
    [unsigned, LISTS, [KEY], "unchecked", REASONS.noMac],
    [later, LISTS, [KEY], "refused", REFUSALS.later],
    [SITE + RESULT_PREFIX, LISTS, [KEY], "refused", REFUSALS.damaged],
    [SITE + "#slovnik=a&v1=AAAA", LISTS, [KEY], "refused", REFUSALS.damaged],
  ];
  for (const [text, lists, keys, status, reason] of cases) {
    const judged = await judgedResult(text, lists, keys);
    assert.deepEqual([judged.status, judged.reason], [status, reason], text);
  }
});

// Pupil p of 30 missed the verbs whose place divides by (p mod 3) + 2; pupil 0 sent twice.
test("thirty results pasted at once give per verb how many pupils missed it", async () => {
  const pupils = Array.from({ length: 30 }, (_, p) => ({
    name: `Žák ${p}`,
    missed: BASES.map((_, at) => at + 1).filter((place) => place % ((p % 3) + 2) === 0),
  }));
  const links = [];
  for (const pupil of [...pupils, pupils[0]])
    links.push(
      SITE +
        (await signedResultText(
          result({ pupil: pupil.name, missed: pupil.missed, wrong: pupil.missed.length }),
          KEY,
        )),
    );
  const judged = await judgedResults(links.join("\r\n") + "\n\n", LISTS, [KEY]);
  assert.equal(judged.length, 31);
  assert.ok(judged.every((entry) => entry.status === "checked"));
  const expected = BASES.map((base, at) => [
    base,
    "7.A lekce 3",
    pupils.filter((pupil) => pupil.missed.includes(at + 1)).length,
  ])
    .filter(([, , count]) => count > 0)
    .sort((a, b) => b[2] - a[2] || BASES.indexOf(a[0]) - BASES.indexOf(b[0]));
  assert.deepEqual(missedVerbs(judged), expected);
  // 12, 24 and 36 divide by 2, 3 and 4: every pupil missed them.
  assert.deepEqual(expected[0], ["verb12", "7.A lekce 3", 30]);
});

test("the CSV reads back in Python's csv module with its Czech letters and hostile names", async (t) => {
  const names = ["Řehoř Šťastný", 'Jana "Jí" Malá; 7.B', '=HYPERLINK("x")', "<b>Ž</b>"];
  const judged = [];
  for (const pupil of names)
    judged.push(
      await judgedResult(SITE + (await signedResultText(result({ pupil }), KEY)), LISTS, [KEY]),
    );
  judged.push(await judgedResult(SITE + RESULT_PREFIX + "x", LISTS, [KEY]));
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), "morvex-csv-"));
  t.after(() => fs.rmSync(folder, { recursive: true, force: true }));
  const file = path.join(folder, "vysledky.csv");
  fs.writeFileSync(file, tableCsv(judged));
  assert.deepEqual([...fs.readFileSync(file).subarray(0, 3)], [0xef, 0xbb, 0xbf]);
  const read = JSON.parse(
    execFileSync("python3", [
      "-c",
      "import csv, json, sys\nwith open(sys.argv[1], encoding='utf-8-sig', newline='') as f: print(json.dumps(list(csv.reader(f, delimiter=';'))))",
      file,
    ]).toString(),
  );
  const rows = tableRows(judged);
  assert.deepEqual(
    read.slice(1, 6).map((row) => row[0]),
    ["Řehoř Šťastný", 'Jana "Jí" Malá; 7.B', '\'=HYPERLINK("x")', "<b>Ž</b>", ""],
  );
  assert.deepEqual(read[1], rows[0]);
  assert.match(read[5][7], /^odmítnutý: poškozený/);
  assert.deepEqual(read[1].slice(2, 7), [
    "4. 1. 2027 " + new Date(Date.UTC(2027, 0, 4, 7, 5)).getHours() + ":05",
    "česky",
    "37",
    "4",
    "verb5, verb17, verb40",
  ]);
  assert.deepEqual(read[8], ["verb5", "7.A lekce 3", "4"]);
});

const MORVEX_DICT = process.env.MORVEX_DICT;

// morvex-dict in Czech, as a Czech teacher runs it.
function dictTool(args) {
  const env = Object.assign({}, process.env, {
    "LC_ALL": "C.UTF-8",
    "LANGUAGE": "cs",
    "MORVEX_DICT_LOCALEDIR": process.env.MORVEX_DICT_LOCALEDIR || "",
  });
  try {
    return { status: 0, out: execFileSync(MORVEX_DICT, args, { env, stdio: "pipe" }) };
  } catch (error) {
    if (error.status === undefined || error.status === null) throw error;
    return { status: error.status, out: error.stdout };
  }
}

test(
  "morvex-dict results gives the page's table for the same links",
  { skip: !MORVEX_DICT },
  async (t) => {
    const directory = fs.mkdtempSync(path.join(os.tmpdir(), "morvex-results-"));
    t.after(() => fs.rmSync(directory, { recursive: true, force: true }));
    const verbs = BASES.map((base, at) => `${base}\tslovo ${at}\t${base}ed\t${base}en\n`).join("");
    fs.writeFileSync(path.join(directory, "list.tsv"), verbs);
    const dictionary = path.join(directory, "7.A lekce 3");
    execFileSync(MORVEX_DICT, ["import", "-q", path.join(directory, "list.tsv"), dictionary]);
    const tsv = execFileSync(MORVEX_DICT, ["export", dictionary]);
    // The assignment's key as morvex-dict made it, kept beside the list, and read by the page.
    const assigned = dictTool(["link", "--assignment", "--site", SITE, dictionary]);
    assert.equal(assigned.status, 0);
    const keyText = /&ukol=([A-Z2-7]{16})&v2=/.exec(assigned.out.toString())[1];
    assert.equal(fs.readFileSync(dictionary + ".ukol", "utf8"), keyText + "\n");
    const key = assignmentKeyBytes(keyText);
    const lists = [
      {
        name: "7.A lekce 3",
        crc: crc32(tsv),
        bases: tsv
          .toString()
          .split("\n")
          .map((line) => line.split("\t")[0]),
      },
    ];
    const made = (changes, signedWith = key) =>
      signedResultText(result(Object.assign({ crc: lists[0].crc }, changes)), signedWith);
    const links = [
      SITE + (await made({ pupil: "Řehoř Šťastný", missed: [1, 2, 3] })),
      SITE + (await made({ pupil: 'Jana; "Jí"', missed: [2, 40], kind: 4 })),
      SITE + (await made({ pupil: "=1+1", missed: [] })),
      SITE + (await made({ pupil: "Bez klíče", missed: [2] }, null)),
      SITE + (await made({ pupil: "Cizí klíč", missed: [2] }, OTHER_KEY)),
      SITE + (await made({ pupil: "Jiný seznam", crc: 1 })),
      SITE + (await made({ pupil: "Useknutý" })).slice(0, -3),
    ];
    const file = path.join(directory, "vysledky.txt");
    fs.writeFileSync(file, links.slice(1).join("\r\n") + "\n\n");
    const tool = dictTool(["results", "--csv", "--list", dictionary, links[0], file]);
    assert.equal(tool.status, 1, "refused results give status 1");
    const page = tableCsv(await judgedResults(links.join("\n"), lists, [key]));
    assert.equal(tool.out.toString(), page);
    assert.match(page, /Řehoř Šťastný;7\.A lekce 3;.*;česky;37;4;verb1, verb2, verb3;ověřený/);

    const text = dictTool(["results", links[0]]);
    assert.equal(text.status, 0);
    assert.match(
      text.out.toString(),
      /Řehoř Šťastný +7\.A lekce 3 .* č\. 1, č\. 2, č\. 3 +neověřený: zadání bez klíče/,
    );
  },
);
