// The learner's dictionaries in the browser: kept across a reload and a restart of the browser,
// the starter dictionary copied in once, import and download beside the screen, and the site
// working offline after the first visit without a request beyond its own origin.
import assert from "node:assert/strict";
import { execFileSync, spawnSync } from "node:child_process";
import fs from "node:fs";
import path from "node:path";
import { after, before, test } from "node:test";

import { countingProxy } from "./counting_proxy.mjs";
import {
  SITE,
  STARTER_DICTIONARY,
  assertScreensMatch,
  chooseImportFile,
  closeTools,
  closedAfter,
  importFile,
  launchBrowser,
  openTools,
  openSite,
  scratchDirectory,
  sendKey,
  startSite,
  storedBytes,
  toolsUsable,
  typeKeys,
  waitForKeyWait,
  waitInPage,
} from "./support.mjs";
import { waitFor } from "./waits.mjs";

const MORVEX_DICT = process.env.MORVEX_DICT;

let server;

before(async () => {
  server = await startSite();
});

after(() => server?.close());

// Waits until what the program changed is in the browser's storage.
async function whenSaved(page) {
  await waitInPage(page, "the dictionaries to be saved", () => window.morvexPage.saved());
}

// A browser on a profile of its own, closed when the test ends.
async function freshBrowser(t) {
  return closedAfter(t, await launchBrowser(scratchDirectory("morvex-profile-")));
}

// prettier-ignore
const CREATE = [
  "text:v", "text:trvaly", "Enter", "text:2", "Enter",
  "text:go", "Enter", "text:jít", "Enter", "text:went", "Enter", "text:gone", "Enter",
  "text:be", "Enter", "text:být", "Enter", "text:was", "Enter", "text:been", "Enter", "Enter",
];
const LIST = ["text:s", "text:trvaly", "Enter", "Enter", "text:k"];

test("a dictionary is kept across a reload and a restart of the browser", async (t) => {
  const profile = scratchDirectory("morvex-profile-");
  let browser = closedAfter(t, await launchBrowser(profile));
  let page = await openSite(browser, server.url);
  const { files } = await assertScreensMatch(page, CREATE);
  await whenSaved(page);
  const kept = { "trvaly.slv": files["trvaly.slv"] };

  await page.reload({ waitUntil: "load" });
  await waitForKeyWait(page, 0);
  await assertScreensMatch(page, LIST, kept);
  page.assertQuiet();
  await browser.close();

  browser = closedAfter(t, await launchBrowser(profile));
  page = await openSite(browser, server.url);
  await assertScreensMatch(page, LIST, kept);
  page.assertQuiet();
});

// The base forms of a dictionary as the browser's storage holds it, read straight from IndexedDB;
// and whether its length is whole records.
async function storedBaseForms(page, name) {
  const bytes = (await storedBytes(page, name)) ?? [];
  const forms = [];
  for (let at = 0; at + 52 <= bytes.length; at += 52)
    forms.push(String.fromCharCode(...bytes.slice(at + 1, at + 1 + Math.min(bytes[at], 12))));
  return { forms, whole: bytes.length % 52 === 0 };
}

// prettier-ignore
const TAB_DICTIONARY = [
  "text:v", "text:zalozky", "Enter", "text:1", "Enter",
  "text:go", "Enter", "text:jít", "Enter", "text:went", "Enter", "text:gone", "Enter", "Enter",
];
// prettier-ignore
const addVerb = (verb, czech) => [
  "text:p", "text:zalozky", "Enter", "Enter",
  `text:${verb}`, "Enter", `text:${czech}`, "Enter", `text:${verb}ed`, "Enter", `text:${verb}ed`, "Enter",
  "Enter",
];
// The first record's base form corrected to `verb`: O, the name, the listing, entry 1, its four
// forms (Enter keeps one), the listing again, and no further correction.
// prettier-ignore
const correctFirst = (verb) => [
  "text:o", "text:zalozky", "Enter", "Enter", "text:1", "Enter",
  `text:${verb}`, "Enter", "Enter", "Enter", "Enter", "Enter", "text:n",
];

test("two tabs take turns with the dictionaries, and every verb written in either is kept", async (t) => {
  const browser = await freshBrowser(t);
  const first = await openSite(browser, server.url);
  await typeKeys(first, TAB_DICTIONARY);
  const second = await openSite(browser, server.url);
  const notice = (page) =>
    page.$eval("#other-tab", (section) => (section.hidden ? null : section.textContent));
  // A tab hears of the other's hold on the dictionaries by itself, maybe once its menu waits.
  const noticeSays = (page, pattern, what) =>
    waitInPage(
      page,
      what,
      (source) => {
        const section = document.getElementById("other-tab");
        return !section.hidden && new RegExp(source).test(section.textContent);
      },
      {},
      pattern.source,
    );
  await noticeSays(
    second,
    /otevřený v jiné záložce/,
    "the second tab to say the first has the dictionaries",
  );
  assert.equal(await notice(first), null);

  // Each tab takes the dictionaries over in turn and writes: the other is stopped meanwhile.
  const rounds = [
    [second, addVerb("tabtwo", "dva")],
    [first, addVerb("tabone", "jedna")],
    [second, correctFirst("walk")],
    [first, addVerb("tabthree", "tri")],
  ];
  for (const [page, script] of rounds) {
    // The learner turns to the tab, as only the tab in front gets keys.
    await page.bringToFront();
    if (await notice(page)) {
      const reloading =
        page === first ||
        (await page.$eval("#other-tab-text", (text) => /zastavený/.test(text.textContent)));
      // Pressed through the page: a click the driver sends waits for its own answer, which a page
      // that reloads on it never gives.
      const press = page.$eval("#take-over", (button) => button.click());
      if (reloading) {
        await Promise.all([page.waitForNavigation(), press]);
        await waitForKeyWait(page, 0);
      } else {
        await press;
      }
      await waitInPage(
        page,
        "the tab to have the dictionaries",
        () => document.getElementById("other-tab").hidden,
      );
    }
    await typeKeys(page, script);
    assert.equal(
      await page.evaluate(() => window.morvexPage.menuWaits()),
      true,
      "back at the menu",
    );
    await whenSaved(page);
    const other = page === first ? second : first;
    await noticeSays(other, /jiná záložka/, "the other tab to say it is stopped");
  }
  assert.deepEqual(await storedBaseForms(first, "zalozky"), {
    forms: ["walk", "tabtwo", "tabone", "tabthree"],
    whole: true,
  });
  first.assertQuiet();
  second.assertQuiet();
});

// A key typed in the tab that waits for the dictionaries is dropped: the menu's K typed there
// would otherwise end the run the moment the learner takes them over.
test("keys typed in a tab without the dictionaries are not acted on after taking them over", async (t) => {
  const browser = await freshBrowser(t);
  const first = await openSite(browser, server.url);
  const second = await openSite(browser, server.url);
  await waitInPage(
    second,
    "the second tab to offer taking the dictionaries over",
    () => !document.getElementById("other-tab").hidden,
  );
  await second.bringToFront();
  await sendKey(second, { text: "k" });
  await second.$eval("#take-over", (button) => button.click());
  await waitInPage(second, "the second tab to have the dictionaries", () =>
    window.morvexPage.menuWaits(),
  );
  await assertScreensMatch(second, ["text:n"]);
  assert.equal(await second.evaluate(() => window.morvexPage.ended()), null);
  first.assertQuiet();
  second.assertQuiet();
});

// The bytes of a download the page offers for the chosen dictionary, taken out of the browser's
// download folder once complete.
async function download(page, name, button) {
  await openTools(page);
  await page.select("#download-name", name);
  await page.click(button);
  const extension = button.endsWith("tsv") ? ".tsv" : ".slv";
  const file = path.join(page.browser().downloads, name + extension);
  const complete = () =>
    fs.existsSync(file) &&
    !fs.readdirSync(page.browser().downloads).some((other) => /\.(part|crdownload)$/.test(other));
  await waitFor(`the download of ${name + extension}`, complete);
  const bytes = fs.readFileSync(file);
  fs.rmSync(file);
  await closeTools(page);
  return bytes;
}

test("the starter dictionary comes in once, and downloads as the terminal's bytes and text", async (t) => {
  const browser = await freshBrowser(t);
  const page = await openSite(browser, server.url);
  assert.deepEqual(
    await download(page, "TuLo", "#download-slv"),
    fs.readFileSync(STARTER_DICTIONARY),
  );
  const exported = execFileSync(MORVEX_DICT, ["export", STARTER_DICTIONARY]);
  assert.equal((await download(page, "TuLo", "#download-tsv")).toString(), exported.toString());

  // A verb added to it stays: the next visit does not copy the starter in again. Adding lists the
  // dictionary first and again after, each listing with its ten pauses.
  const listing = Array(11).fill("Enter");
  const { files } = await assertScreensMatch(page, [
    "text:p",
    ...listing,
    "text:quit",
    "Enter",
    "text:odejít",
    "Enter",
    "text:quit",
    "Enter",
    "text:quit",
    "Enter",
    ...listing,
  ]);
  assert.equal(files["TuLo.slv"].length, fs.statSync(STARTER_DICTIONARY).size + 52);
  await whenSaved(page);
  await page.reload({ waitUntil: "load" });
  await waitForKeyWait(page, 0);
  assert.deepEqual(await download(page, "TuLo", "#download-slv"), files["TuLo.slv"]);
  page.assertQuiet();
});

test("an import is refused whole with its bad lines, or stored as morvex-dict stores it", async (t) => {
  const browser = await freshBrowser(t);
  const page = await openSite(browser, server.url);
  const directory = scratchDirectory("morvex-import-");
  const good = path.join(directory, "slovesa.tsv");
  fs.writeFileSync(good, "go\tjít\twent\tgone\nsee\tvidět\tsaw\tseen\n");
  const bad = path.join(directory, "spatne.tsv");
  // Line 2 has a form too long for its field, line 4 a character code page 852 lacks.
  fs.writeFileSync(
    bad,
    "go\tjít\twent\tgone\nsee\tvidět\tsaw\tseenseenseenseen\n" +
      "be\tbýt\twas\tbeen\nfly\tletět\tflew\tflown\u263a\n",
  );

  const refused = await importFile(page, bad, "spatne");
  assert.ok(refused.refused, refused.text);
  assert.match(refused.text, /nebyl nahrán/);
  assert.doesNotMatch(refused.text, /řádek [13]:/);
  // morvex-dict refuses it too, in Czech with the same words, which the page gives by line (the
  // page names a character by its code point alone).
  const czech = { ...process.env, LC_ALL: "C.UTF-8", LANGUAGE: "cs" };
  const tool = spawnSync(MORVEX_DICT, ["import", bad, path.join(directory, "x.slv")], {
    env: czech,
    encoding: "utf8",
  });
  assert.equal(tool.status, 1, tool.stderr);
  const problems = tool.stderr
    .trim()
    .split("\n")
    .map((line) => {
      const [, number, detail] = /^[^:]+:(\d+)(?::\d+)?: (.*)$/.exec(line);
      return `řádek ${number}: ${detail.replace(/ \((U\+[0-9A-F]+) [^)]*\)/g, " ($1)")}`;
    });
  assert.deepEqual(
    problems.map((problem) => problem.slice(0, 9)),
    ["řádek 2: ", "řádek 4: "],
  );
  for (const problem of problems)
    assert.ok(refused.text.includes(problem), `${problem}\n${refused.text}`);
  assert.ok(
    !(
      await page.$$eval("#download-name option", (options) => options.map((o) => o.value))
    ).includes("spatne"),
  );

  const stored = await importFile(page, good, "slovesa");
  assert.ok(!stored.refused, stored.text);
  const bytes = await download(page, "slovesa", "#download-slv");
  const expected = path.join(directory, "expected.slv");
  execFileSync(MORVEX_DICT, ["import", good, expected], { stdio: "pipe" });
  assert.deepEqual(bytes, fs.readFileSync(expected));

  // A .slv file comes in as it is, and the program lists it.
  const copy = path.join(directory, "kopie.slv");
  fs.writeFileSync(copy, bytes);
  assert.ok(!(await importFile(page, copy, "kopie")).refused);
  await assertScreensMatch(page, ["text:s", "text:kopie", "Enter", "Enter"], {
    "kopie.slv": bytes,
  });
  page.assertQuiet();
});

test("Jak soubor číst: each control reads the file as morvex-dict's option does, not as the file suggests", async (t) => {
  const browser = await freshBrowser(t);
  const page = await openSite(browser, server.url);
  const directory = scratchDirectory("morvex-reading-");
  const cases = [
    // ISO-8859-2's š is Windows-1250's ą.
    {
      file: "enc.txt",
      bytes: Buffer.from("sew\t\xb9\xedt\tsewed\tsewn\n", "latin1"),
      control: ["#import-encoding", "windows-1250"],
      option: ["--encoding", "windows-1250"],
    },
    {
      file: "sep.csv",
      bytes: Buffer.from("go,jít,went,gone\n"),
      control: ["#import-separator", "semicolon"],
      option: ["--separator", "semicolon"],
    },
    {
      file: "hdr.tsv",
      bytes: Buffer.from("základ\tvýznam\tminulý\tpříčestí\ngo\tjít\twent\tgone\n"),
      control: ["#import-header", "no-header"],
      option: ["--no-header"],
    },
    {
      file: "html.tsv",
      bytes: Buffer.from("<b>go</b>\tjít\twent\tgone\n"),
      control: ["#import-html", "html"],
      option: ["--html"],
    },
  ];
  const imported = (file, name) =>
    importFile(page, file, name).then(async (report) =>
      report.refused ? null : await download(page, name, "#download-slv"),
    );
  const tool = (file, options) => {
    const target = path.join(directory, "tool.slv");
    fs.rmSync(target, { force: true });
    const run = spawnSync(MORVEX_DICT, ["import", "-q", ...options, file, target]);
    return run.status === 0 ? fs.readFileSync(target) : null;
  };
  for (const [index, { file, bytes, control, option }] of cases.entries()) {
    const source = path.join(directory, file);
    fs.writeFileSync(source, bytes);
    const asSuggested = await imported(source, `bez${index}`);
    await openTools(page);
    await page.select(...control);
    const asChosen = await imported(source, `s${index}`);
    await openTools(page);
    await page.select(control[0], "");
    assert.deepEqual(asSuggested, tool(source, []), file);
    assert.deepEqual(asChosen, tool(source, option), `${file} ${option.join(" ")}`);
    assert.notDeepEqual(asChosen, asSuggested, `${file}: the control changed nothing`);
  }
  page.assertQuiet();
});

test("an import asks before it replaces a dictionary, and refuses a list without verbs", async (t) => {
  const browser = await freshBrowser(t);
  const page = await openSite(browser, server.url);
  const directory = scratchDirectory("morvex-import-");
  const list = (name, lines) => {
    const file = path.join(directory, name);
    fs.writeFileSync(file, lines.join("\n") + "\n");
    return file;
  };
  const two = list("dva.tsv", ["go\tjít\twent\tgone", "see\tvidět\tsaw\tseen"]);
  const three = list("tri.tsv", [
    "go\tjít\twent\tgone",
    "see\tvidět\tsaw\tseen",
    "be\tbýt\twas\tbeen",
  ]);
  assert.equal((await importFile(page, two, "excel")).question, null, "a new name asks nothing");
  const stored = () => storedBaseForms(page, "excel").then(({ forms }) => forms);
  for (const header of [[], ["zakladni tvar\tcesky\tminuly cas\tpricesti"]]) {
    const empty = await importFile(page, list("prazdny.tsv", header), "excel");
    assert.ok(empty.refused, empty.text);
    assert.match(empty.text, /neobsahuje žádná slovesa/);
    assert.deepEqual(await stored(), ["go", "see"]);
  }
  const kept = await importFile(page, three, "excel", { replace: false });
  assert.equal(kept.question, "Slovník excel už má 2 slovesa. Nahradit ho 3 slovesy ze souboru?");
  assert.deepEqual(await stored(), ["go", "see"]);
  const replaced = await importFile(page, three, "excel");
  assert.ok(!replaced.refused, replaced.text);
  assert.deepEqual(await stored(), ["go", "see", "be"]);
  const starter = await importFile(page, two, "TuLo", { replace: false });
  assert.equal(
    starter.question,
    "Slovník TuLo už má 182 sloves. Nahradit ho 2 slovesy ze souboru?",
  );
  page.assertQuiet();
});

test("one rule for names: the suggestion always passes it, and a name the page cannot keep is refused", async (t) => {
  const browser = await freshBrowser(t);
  const page = await openSite(browser, server.url);
  const directory = scratchDirectory("morvex-names-");
  const verbs = "go\tjít\twent\tgone\n";
  await openTools(page);
  for (const [file, suggested] of [
    ["a_excel_cz.csv", "a_excel_cz"],
    ["třída 7.B.tsv", "třída 7.B"],
    ["slovesa.txt", "slovesa"],
    ["日本.tsv", "__"],
    [".tsv", "slovnik"],
  ]) {
    fs.writeFileSync(path.join(directory, file), verbs);
    await chooseImportFile(page, path.join(directory, file));
    assert.equal(await page.$eval("#import-name", (input) => input.value), suggested, file);
  }
  await closeTools(page);
  const file = path.join(directory, "slovesa.txt");
  for (const [name, refusal] of [
    ["třída", null],
    ["a_excel_cz", null],
    ["../venku", /lomítko/],
    ["a/b", /lomítko/],
    [".skryty", /tečkou/],
    ["日本", /napsat neumí/],
    ["", /Zadejte/],
    ["x".repeat(252), /nejvýše 251/],
  ]) {
    const report = await importFile(page, file, name);
    assert.equal(report.refused, refusal !== null, `${name}: ${report.text}`);
    if (refusal) assert.match(report.text, refusal, name);
  }
  assert.deepEqual((await storedBaseForms(page, "třída")).forms, ["go"]);
  // The program's own screens meet the rule too: a dictionary out of the folder is not created.
  await typeKeys(page, ["text:v", "text:../venku", "Enter"]);
  assert.equal(await page.evaluate(() => window.morvexPage.ended()), 5);
  assert.match(
    await page.$eval("#ended-text", (text) => text.textContent),
    /chybou 005: soubor nelze otevřít ani vytvořit/,
  );
  page.assertQuiet();
});

test("a long import report scrolls in its box and never changes the screen's size", async (t) => {
  const browser = await freshBrowser(t);
  const directory = scratchDirectory("morvex-report-");
  const bad = path.join(directory, "dlouhy.tsv");
  fs.writeFileSync(
    bad,
    Array.from({ length: 40 }, () => "go\tjít\twent\tgonegonegonegone").join("\n") + "\n",
  );
  for (const viewport of [
    { width: 1280, height: 1000 },
    { width: 1366, height: 768 },
    { width: 844, height: 390 },
  ]) {
    const page = await openSite(browser, server.url, { viewport });
    const screen = () =>
      page.$eval("#screen", (canvas) => JSON.stringify(canvas.getBoundingClientRect()));
    const before = await screen();
    await openTools(page);
    await chooseImportFile(page, bad);
    await page.click("#import");
    await waitInPage(
      page,
      "the import's report",
      () => document.getElementById("import-report").textContent !== "",
    );
    const box = await page.$eval("#import-report", (report) => ({
      scrolls: report.scrollHeight > report.clientHeight,
      inside: report.getBoundingClientRect().bottom <= window.innerHeight,
    }));
    assert.deepEqual(
      box,
      { scrolls: true, inside: true },
      `${viewport.width} x ${viewport.height}`,
    );
    assert.equal(await screen(), before, "the screen's size and place");
    await page.close();
  }
});

test("import and download wait for the menu: under a running screen they do nothing", async (t) => {
  const browser = await freshBrowser(t);
  const page = await openSite(browser, server.url);
  const enabled = () =>
    page.$$eval("#import, #download-slv, #download-tsv", (buttons) =>
      buttons.map((b) => !b.disabled),
    );
  await toolsUsable(page);
  assert.deepEqual(await enabled(), [true, true, true]);
  await typeKeys(page, ["text:n"]);
  assert.deepEqual(await enabled(), [false, false, false]);
  await typeKeys(page, ["Enter"]);
  assert.deepEqual(await enabled(), [true, true, true]);
  page.assertQuiet();
});

test("after the first visit the site works with the server gone, asking nothing of elsewhere", async (t) => {
  const own = closedAfter(t, await startSite());
  const browser = await freshBrowser(t);
  const page = await openSite(browser, own.url);
  const elsewhere = [];
  page.on("request", (request) => {
    if (!request.url().startsWith(own.url)) elsewhere.push(request.url());
  });
  // The service worker has cached the site once it is active.
  await waitInPage(page, "the service worker to be active", () =>
    navigator.serviceWorker.getRegistration().then((found) => Boolean(found && found.active)),
  );
  own.close();
  own.closeAllConnections();
  await page.reload({ waitUntil: "load" });
  await waitForKeyWait(page, 0);
  await assertScreensMatch(page, ["text:s", "Enter", "Enter", "text:k"]);
  assert.deepEqual(elsewhere, []);
  page.assertQuiet();
});

// The files the service worker names, by the paths a browser asks for them by.
function workerLists() {
  const worker = fs.readFileSync(path.join(SITE, "sw.js"), "utf8");
  const listed = (name) =>
    JSON.parse(new RegExp(`${name} ?= ?(\\[[^\\]]*\\])`).exec(worker)[1]).map(
      (file) => "/" + file.replace(/^\.\//, ""),
    );
  return { first: [...listed("SITE_FILES"), "/sw.js"], later: listed("LATER") };
}

// Until the files the second visit keeps in the background are in the service worker's cache.
function laterKept(page, later) {
  return waitInPage(
    page,
    "the later files to be kept",
    (files) =>
      caches
        .keys()
        .then((names) => caches.open(names[0]))
        .then((cache) => Promise.all(files.map((file) => cache.match(file.slice(1)))))
        .then((found) => found.every(Boolean)),
    {},
    later,
  );
}

test("a first visit downloads each file once, within the budget; a second keeps the sharing", async (t) => {
  const own = closedAfter(t, await startSite());
  const proxy = closedAfter(t, await countingProxy(own.url));
  const browser = await freshBrowser(t);
  const page = await openSite(browser, proxy.url);
  await waitInPage(page, "the service worker to be active", () =>
    navigator.serviceWorker.getRegistration().then((found) => Boolean(found && found.active)),
  );
  const { first, later } = workerLists();
  const fullAnswers = (paths) => paths.map((file) => proxy.counts.get(file)?.full ?? 0);
  assert.deepEqual(
    fullAnswers(first),
    first.map(() => 1),
    first.join(" "),
  );
  assert.deepEqual(
    fullAnswers(later),
    later.map(() => 0),
    "the later files wait for a later visit",
  );
  const onTheWire = proxy.bytes();
  assert.ok(onTheWire <= 64 * 1024, `${onTheWire} B on the wire`);

  await page.reload({ waitUntil: "load" });
  await waitForKeyWait(page, 0);
  await laterKept(page, later);
  assert.deepEqual(
    fullAnswers(first),
    first.map(() => 1),
    "nothing fetched again",
  );
  assert.deepEqual(
    fullAnswers(later),
    later.map(() => 1),
  );
  page.assertQuiet();
});
