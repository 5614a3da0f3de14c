// A dictionary handed over in a link that morvex-dict made: the page opened with it asks, in
// Czech and as text, whether to add it, and adds the very records morvex-dict's import writes;
// an existing name is not replaced without asking, no stores nothing, a cut link is refused, and
// the fragment leaves the address either way.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import path from "node:path";
import { after, before, test } from "node:test";

import { launchBrowser, openSite, scratchDirectory, startSite } from "./support.mjs";

const MORVEX_DICT = process.env.MORVEX_DICT;
const VERBS = "understand\trozumět\tunderstood\tunderstood\nbecome\tstát se\tbecame\tbecome\n" +
              "choose\tvybrat\tchose\tchosen\nsee\tvidět\tsaw\tseen\n";

let server;
let directory;

before(async () => {
  server = await startSite();
  directory = scratchDirectory("morvex-link-");
});

after(() => server?.close());

// The dictionary morvex-dict makes of the verbs under the name, and its link to the site.
function made(name) {
  const list = path.join(directory, "list.tsv");
  fs.writeFileSync(list, VERBS);
  const dictionary = path.join(directory, name);
  execFileSync(MORVEX_DICT, ["import", "-q", list, dictionary]);
  const link = execFileSync(MORVEX_DICT, ["link", "--site", server.url, dictionary]).toString().trim();
  return { link, bytes: fs.readFileSync(dictionary + ".slv") };
}

function storedBytes(page, name) {
  return page.evaluate((file) => new Promise((resolve, reject) => {
    const opening = indexedDB.open("morvex", 1);
    opening.onerror = () => reject(opening.error);
    opening.onsuccess = () => {
      const reading = opening.result.transaction("files").objectStore("files").get(file);
      reading.onsuccess = () => {
        opening.result.close();
        resolve(reading.result === undefined ? null : Array.from(new Uint8Array(reading.result)));
      };
    };
  }), `/slovniky/${name}.slv`);
}

// The question the panel asks and its answers, or null once it reports instead; answered with
// `yes`.
async function answer(page, yes) {
  await page.waitForFunction(() => !document.getElementById("import-question").hidden ||
                                   document.getElementById("import-report").textContent !== "");
  const asked = await page.$eval("#import-question", (box) =>
    box.hidden ? null : [...box.children].map((part) => part.textContent).join(" | "));
  if (asked !== null) {
    await page.$eval("#import-report", (report) => (report.textContent = ""));
    await page.click(yes ? "#import-replace" : "#import-keep");
  }
  return asked;
}

async function report(page) {
  await page.waitForFunction(() => document.getElementById("import-report").textContent !== "");
  return page.$eval("#import-report", (shown) => shown.textContent);
}

test("a link morvex-dict made adds the records its import writes, once the learner says yes", async () => {
  const { link, bytes } = made("Třída 7.A");
  const browser = await launchBrowser(scratchDirectory("morvex-profile-"));
  const page = await openSite(browser, link);
  assert.match(await answer(page, true), /^Přidat slovník Třída 7\.A z odkazu: 4 slovesa \(understand, become, choose\)\? \| Přidat \| Ne$/);
  assert.equal(await report(page), "Slovník Třída 7.A je nahrán: 4 slovesa.");
  assert.deepEqual(await storedBytes(page, "Třída 7.A"), Array.from(bytes));
  assert.equal(await page.evaluate(() => location.hash), "");
  page.assertQuiet();
  await browser.close();
});

test("an existing name is replaced only when asked, and no stores nothing", async () => {
  const { link } = made("TuLo");
  const browser = await launchBrowser(scratchDirectory("morvex-profile-"));
  const page = await openSite(browser, link);
  const starter = await storedBytes(page, "TuLo");
  assert.ok(await answer(page, true));
  assert.equal(await answer(page, false), "Slovník TuLo už má 182 sloves. Nahradit ho 4 slovesy z odkazu? | Nahradit | Ponechat původní");
  assert.equal(await report(page), "Slovník TuLo zůstal, jak byl.");
  assert.deepEqual(await storedBytes(page, "TuLo"), starter);

  page.assertQuiet();
  await page.close();

  const declined = await openSite(browser, made("jiny").link);
  assert.ok(await answer(declined, false));
  assert.equal(await report(declined), "Slovník z odkazu nebyl přidán.");
  assert.equal(await storedBytes(declined, "jiny"), null);
  assert.equal(await declined.evaluate(() => location.hash), "");
  declined.assertQuiet();
  await browser.close();
});

test("a cut or hostile link is refused or shown as text, and stores nothing", async () => {
  const { link } = made("a");
  const data = link.slice(link.indexOf("&v1="));
  const browser = await launchBrowser(scratchDirectory("morvex-profile-"));
  for (const [cut, refusal] of [
    [link.slice(0, -6), "Odkaz je poškozený."],
    [server.url + "#slovnik=..%2Fa" + data, "Název nesmí obsahovat lomítko: slovníky jsou všechny v jedné složce."],
    [server.url + "#slovnik=a" + data.replace("v1=", "v1=*"), "Odkaz je poškozený."],
  ]) {
    const page = await openSite(browser, cut);
    assert.equal(await answer(page, true), null);
    assert.equal(await report(page), "Slovník z odkazu nebyl přidán:\n" + refusal);
    assert.equal(await page.evaluate(() => location.hash), "");
    page.assertQuiet();
    await page.close();
  }
  const page = await openSite(browser, server.url + "#slovnik=%3Cimg%20src%3Dx%3E" + data);
  assert.match(await answer(page, false), /^Přidat slovník <img src=x> z odkazu/);
  assert.equal(await page.$("#dictionaries img"), null);
  assert.equal(await storedBytes(page, "<img src=x>"), null);
  page.assertQuiet();
  await browser.close();
});
