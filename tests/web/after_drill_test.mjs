// What the page offers after a drill. The verbs missed drilled again: after a base form drill that
// misses three verbs of six, "Procvičit chyby" makes NAME-chyby of exactly those three, in the
// order missed, each once, as morvex-dict's import writes them; the next drill at the name prompt
// asks only them; a second time it asks before replacing the older one. The pupil's result: a link
// with the drill's counts, the places missed and the CRC-32 of the list's TSV as morvex-dict export
// writes it, which the teacher's table opened by that address shows. Hostile names stay text.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import path from "node:path";
import zlib from "node:zlib";
import { after, before, test } from "node:test";

import { readResultText, resultText } from "../../src/web/page/result_codec.js";
import { REASONS } from "../../src/web/page/result_table.js";
import {
  closedAfter,
  importFile,
  launchBrowser,
  openSite,
  panelReport,
  scratchDirectory,
  startSite,
  storedBytes,
  typeKeys,
  waitInPage,
} from "./support.mjs";
import { waitFor } from "./waits.mjs";

const MORVEX_DICT = process.env.MORVEX_DICT;
// ASCII forms, so that every browser types them as the same keys.
const VERBS = [
  ["go", "jit", "went", "gone"],
  ["see", "videt", "saw", "seen"],
  ["take", "vzit", "took", "taken"],
  ["give", "dat", "gave", "given"],
  ["come", "prijit", "came", "come"],
  ["write", "psat", "wrote", "written"],
];
const MISSED = ["see", "give", "write"];
// The base form drill's question shows the base form on row 15, from column 8.
const QUESTION_ROW = 15;

let server;
let directory;

before(async () => {
  server = await startSite();
  directory = scratchDirectory("morvex-mistakes-");
});

after(() => server?.close());

const tsvOf = (verbs) => verbs.map((forms) => forms.join("\t") + "\n").join("");

function listFile(name, verbs) {
  const file = path.join(directory, name);
  fs.writeFileSync(file, tsvOf(verbs));
  return file;
}

// What morvex-dict's import writes for the verbs.
function importedBytes(verbs) {
  const dictionary = path.join(directory, "expected");
  execFileSync(MORVEX_DICT, ["import", "-q", listFile("expected.tsv", verbs), dictionary]);
  return Array.from(fs.readFileSync(dictionary + ".slv"));
}

// The verb the question on screen shows.
async function asked(page) {
  const row = await page.evaluate((at) => window.morvexPage.rowText(at), QUESTION_ROW);
  const verb = VERBS.find(([base]) => new RegExp(`║\\s*${base}\\s*║`).test(row));
  assert.ok(verb, `no verb of the list on row ${QUESTION_ROW}: ${row}`);
  return verb;
}

const answers = (forms) => forms.slice(1).flatMap((form) => ["text:" + form, "Enter"]);
const wrongAnswers = ["text:x", "Enter", "text:x", "Enter", "text:x", "Enter"];

// A base form drill of `name`: the verbs `missing` answered wrong until each was missed (again
// when asked again), the others right; the verbs asked, in order.
async function drillMissing(page, name, missing) {
  await typeKeys(page, ["text:b", ...[...name].map((letter) => "text:" + letter), "Enter"]);
  const missed = new Set();
  const seen = [];
  while (missed.size < missing.length) {
    const verb = await asked(page);
    seen.push(verb[0]);
    const wrong = missing.includes(verb[0]);
    if (wrong) missed.add(verb[0]);
    await typeKeys(page, wrong ? wrongAnswers : answers(verb));
    await typeKeys(page, [missed.size < missing.length ? "text:x" : "text:m"]);
  }
  return seen;
}

async function drillMistakes(page) {
  await waitInPage(
    page,
    "Procvičit chyby after the drill",
    () => !document.getElementById("mistakes-again").hidden,
  );
  await page.$eval("#import-report", (shown) => (shown.textContent = ""));
  await page.click("#mistakes-again");
}

test("Procvičit chyby makes NAME-chyby of the verbs missed, drilled at once", async (t) => {
  const browser = closedAfter(t, await launchBrowser(scratchDirectory("morvex-profile-")));
  const page = await openSite(browser, server.url);
  assert.equal(await page.$eval("#mistakes-again", (button) => button.hidden), true);
  await importFile(page, listFile("sest.tsv", VERBS), "sest");

  const seen = await drillMissing(page, "sest", MISSED);
  await drillMistakes(page);
  assert.equal(await panelReport(page), "Slovník sest-chyby je nahrán: 3 slovesa.");
  const order = [...new Set(seen.filter((verb) => MISSED.includes(verb)))];
  const inOrder = order.map((base) => VERBS.find((verb) => verb[0] === base));
  assert.deepEqual(await storedBytes(page, "sest-chyby"), importedBytes(inOrder));

  // The next drill asks only the verbs missed, and answered right they miss nothing.
  await page.click("#tools-close");
  await typeKeys(page, ["text:b", ..."sest-chyby".split("").map((c) => "text:" + c), "Enter"]);
  for (let question = 0; question < 6; question++) {
    const verb = await asked(page);
    assert.ok(MISSED.includes(verb[0]), `${verb[0]} was not missed`);
    await typeKeys(page, [...answers(verb), question < 5 ? "text:x" : "text:m"]);
  }
  assert.equal(await page.$eval("#mistakes-again", (button) => button.hidden), true);

  // Missed again, the older list is replaced only when the learner says so.
  await drillMissing(page, "sest", ["go"]);
  await drillMistakes(page);
  await waitInPage(page, "the question", () => !document.getElementById("import-question").hidden);
  assert.equal(
    await page.$eval("#import-question-text", (text) => text.textContent),
    "Slovník sest-chyby už má 3 slovesa. Nahradit ho 1 slovesem z chyb?",
  );
  await page.click("#import-keep");
  assert.equal(await panelReport(page), "Slovník sest-chyby zůstal, jak byl.");
  assert.deepEqual(await storedBytes(page, "sest-chyby"), importedBytes(inOrder));
  page.assertQuiet();
});

test("a hostile dictionary's name reaches the panel as text", async (t) => {
  const name = "<img src=x onerror=alert(1)>";
  const browser = closedAfter(t, await launchBrowser(scratchDirectory("morvex-profile-")));
  const page = await openSite(browser, server.url);
  await importFile(page, listFile("zly.tsv", VERBS.slice(0, 1)), name);
  await drillMissing(page, name, ["go"]);
  await drillMistakes(page);
  assert.equal(await panelReport(page), `Slovník ${name}-chyby je nahrán: 1 sloveso.`);
  assert.equal(await page.$$eval("#dictionaries img", (images) => images.length), 0);
  page.assertQuiet();
});

// The result's link once the page has made it, the box emptied first so that no older link counts.
async function resultLink(page) {
  await page.$eval("#result-box", (box) => box.replaceChildren());
  await page.click("#result");
  await waitInPage(
    page,
    "the result's link",
    () => !!document.querySelector("#result-box input[readonly]"),
  );
  return page.$eval("#result-box input[readonly]", (field) => field.value);
}

test("Výsledek pro učitele gives the drill's result, which the teacher's table shows", async (t) => {
  const browser = closedAfter(t, await launchBrowser(scratchDirectory("morvex-profile-")));
  const page = await openSite(browser, server.url);
  await importFile(page, listFile("sest.tsv", VERBS), "sest");
  const seen = await drillMissing(page, "sest", MISSED);
  await page.click("#tools-open");
  await page.click("#result");
  const pupil = "Řehoř <b>Šťastný</b>";
  await waitInPage(page, "the pupil's name", () => !!document.querySelector("#result-box input"));
  await page.$eval("#result-box input", (field, name) => (field.value = name), pupil);
  await page.$eval("#result-box button", (made) => made.click());
  await waitInPage(
    page,
    "the result's link",
    () => !!document.querySelector("#result-box input[readonly]"),
  );
  const link = await page.$eval("#result-box input[readonly]", (field) => field.value);
  assert.ok(link.startsWith(server.url + "#vysledek="), link);
  // The QR code a phone reads is the link, as a real decoder reads it off the page.
  const picture = path.join(directory, "result-qr.png");
  await (await page.$("#result-qr")).screenshot({ path: picture });
  assert.equal(execFileSync("zbarimg", ["--raw", "-q", picture]).toString().trim(), link);

  const { result } = readResultText(link);
  const wrong = seen.filter((verb) => MISSED.includes(verb)).length;
  assert.deepEqual(
    [
      result.pupil,
      result.list,
      result.kind,
      result.count,
      result.right,
      result.wrong,
      result.missed,
    ],
    [pupil, "sest", 0, VERBS.length, seen.length - wrong, wrong, [2, 4, 6]],
  );
  const dictionary = path.join(directory, "sest");
  execFileSync(MORVEX_DICT, ["import", "-q", listFile("sest-again.tsv", VERBS), dictionary]);
  assert.equal(result.crc, zlib.crc32(execFileSync(MORVEX_DICT, ["export", dictionary])));

  // The name is remembered on the device: the next result is made at once, under it.
  assert.equal(readResultText(await resultLink(page)).result.pupil, pupil);
  page.assertQuiet();
  await page.close();

  // The teacher's table, opened by the link's address in a browser that has the list.
  const teacher = await openSite(browser, link);
  const rows = "#results-table table:first-of-type tbody tr";
  await waitInPage(
    teacher,
    "the teacher's table",
    (selector) => document.querySelectorAll(selector).length > 0,
    {},
    rows,
  );
  const row = await teacher.$eval(rows, (shown) =>
    [...shown.cells].map((cell) => cell.textContent),
  );
  assert.deepEqual(
    [row[0], row[1], row[3], row[4], row[5], row[6], row[7]],
    [
      pupil,
      "sest",
      "základní tvar",
      String(result.right),
      String(wrong),
      "see, give, write",
      "neověřený: bez zadání",
    ],
  );
  assert.equal(await teacher.$$eval("#results-table b", (bold) => bold.length), 0);
  assert.equal(await teacher.evaluate(() => location.hash), "");

  // More pasted below it, a hostile one and a cut one among them, and the table as CSV.
  const hostile = "<img src=x onerror=alert(1)>";
  const more = resultOnSite(Object.assign({}, result, { pupil: hostile, missed: [2] }));
  await teacher.$eval(
    "#results-links",
    (field, text) => (field.value += text),
    `\n${more}\n${more.slice(0, -4)}\n`,
  );
  await teacher.$$eval("#class-box button", (buttons) =>
    buttons.find((made) => made.textContent === "Ukázat tabulku").click(),
  );
  await waitInPage(
    teacher,
    "three rows",
    (selector) => document.querySelectorAll(selector).length === 3,
    {},
    rows,
  );
  const statuses = await teacher.$$eval(rows, (shown) =>
    shown.map((row) => row.cells[0].textContent + " | " + row.cells[7].textContent),
  );
  assert.deepEqual(statuses, [
    `${pupil} | neověřený: bez zadání`,
    `${hostile} | neověřený: bez zadání`,
    " | odmítnutý: poškozený nebo useknutý odkaz",
  ]);
  assert.equal(await teacher.$$eval("#results-table img", (images) => images.length), 0);
  const verbs = await teacher.$$eval("#results-table table:last-of-type tbody tr", (shown) =>
    shown.map((row) => [...row.cells].map((cell) => cell.textContent).join(" ")),
  );
  assert.deepEqual(verbs, ["see sest 2", "give sest 1", "write sest 1"]);

  await teacher.$$eval("#results-table button", (buttons) => buttons[0].click());
  const csv = path.join(browser.downloads, "vysledky.csv");
  await waitFor(
    "the CSV's download",
    () =>
      fs.existsSync(csv) &&
      !fs.readdirSync(browser.downloads).some((other) => /\.(part|crdownload)$/.test(other)),
  );
  const read = JSON.parse(
    execFileSync("python3", [
      "-c",
      "import csv, json, sys\nwith open(sys.argv[1], encoding='utf-8-sig', newline='') as f: print(json.dumps(list(csv.reader(f, delimiter=';'))))",
      csv,
    ]).toString(),
  );
  assert.deepEqual(
    read.slice(1, 3).map((row) => row[0]),
    [pupil, hostile],
  );
  assert.deepEqual(read[6], ["see", "sest", "2"]);
  teacher.assertQuiet();
});

// A result as the page writes it, without a MAC, on the suite's site.
function resultOnSite(made) {
  return server.url + resultText(made);
}

// The teacher's table's rows, once there are `count`, each as pupil | status.
async function tableStatuses(teacher, count) {
  const rows = "#results-table table:first-of-type tbody tr";
  await waitInPage(
    teacher,
    `${count} rows`,
    (selector, wanted) => document.querySelectorAll(selector).length === wanted,
    {},
    rows,
    count,
  );
  return teacher.$$eval(rows, (shown) =>
    shown.map((row) => row.cells[0].textContent + " | " + row.cells[7].textContent),
  );
}

test("a list shared jako úkol signs its pupils' results, which the teacher's table checks", async (t) => {
  const teacherBrowser = closedAfter(t, await launchBrowser(scratchDirectory("morvex-teacher-")));
  const teacher = await openSite(teacherBrowser, server.url);
  await importFile(teacher, listFile("ukol.tsv", VERBS), "ukol");
  await teacher.click("#tools-open");
  await teacher.select("#download-name", "ukol");
  await teacher.click("#share");
  await waitInPage(teacher, "the list's link", () => !!document.getElementById("share-assignment"));
  const plain = await teacher.$eval("#share-link", (field) => field.value);
  await teacher.click("#share-assignment");
  await waitInPage(teacher, "the assignment's link", () =>
    document.getElementById("share-link").value.includes("&ukol="),
  );
  const link = await teacher.$eval("#share-link", (field) => field.value);
  const key = /&ukol=([A-Z2-7]{16})&v2=/.exec(link)[1];
  // The same list behind the key, and morvex-dict reads the key out of it as the page wrote it.
  assert.equal(link.replace(`&ukol=${key}`, ""), plain);
  const keptBeside = new TextDecoder().decode(
    Uint8Array.from(await storedBytes(teacher, "ukol", ".ukol")),
  );
  assert.equal(keptBeside, key + "\n");

  const pupilBrowser = closedAfter(t, await launchBrowser(scratchDirectory("morvex-pupil-")));
  const pupil = await openSite(pupilBrowser, link);
  await waitInPage(
    pupil,
    "the link's question",
    () => !document.getElementById("import-question").hidden,
  );
  await pupil.click("#import-replace");
  assert.match(await panelReport(pupil), /^Slovník ukol je nahrán/);
  await pupil.click("#tools-close");
  await drillMissing(pupil, "ukol", MISSED);
  await pupil.click("#tools-open");
  await pupil.click("#result");
  await waitInPage(pupil, "the pupil's name", () => !!document.querySelector("#result-box input"));
  await pupil.$eval("#result-box input", (field) => (field.value = "Eva"));
  await pupil.$eval("#result-box button", (made) => made.click());
  const signed = await resultLink(pupil);
  assert.ok(readResultText(signed).mac, "the assignment's result carries a MAC");
  // Renamed to another pupil, the MAC kept.
  const read = readResultText(signed);
  const forged =
    server.url + resultText(Object.assign({}, read.result, { pupil: "Adam" }), read.mac);

  // The teacher's page has the key beside the list (in a tab of its own: one tab keeps the
  // dictionaries); morvex-dict is given it.
  teacher.assertQuiet();
  await teacher.close();
  const table = await openSite(teacherBrowser, signed);
  assert.deepEqual(await tableStatuses(table, 1), ["Eva | ověřený"]);
  await table.$eval("#results-links", (field, more) => (field.value += "\n" + more), forged);
  await table.$$eval("#class-box button", (buttons) =>
    buttons.find((made) => made.textContent === "Ukázat tabulku").click(),
  );
  assert.deepEqual(await tableStatuses(table, 2), [
    "Eva | ověřený",
    "Adam | odmítnutý: " + REASONS.edited,
  ]);
  const tool = execFileSync(MORVEX_DICT, ["results", "--key", key, signed]).toString();
  assert.match(tool, /^Eva .* checked$/m);
  for (const page of [pupil, table]) page.assertQuiet();
});
