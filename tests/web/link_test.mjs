// A dictionary handed over in a link that morvex-dict made: the page opened with it asks, in
// Czech and as text, whether to add it, and adds the very records morvex-dict's import writes;
// an existing name is not replaced without asking, no stores nothing, a cut link is refused, and
// the fragment leaves the address either way. The page's own Sdílet gives morvex-dict's link,
// copies it and draws it as a QR code that a real decoder reads back, warns of a code the back
// rows may not read, and refuses what no link or no classroom's code carries with morvex-dict's
// reasons; both work with the server gone. A link of version 1, made before, still opens.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import path from "node:path";
import { after, before, test } from "node:test";

import {
  BROWSER,
  STARTER_DICTIONARY,
  closedAfter,
  importFile,
  launchBrowser,
  openSite,
  openTools,
  panelReport,
  scratchDirectory,
  startSite,
  storedBytes,
  toolsUsable,
  typeKeys,
  waitForKeyWait,
  waitInPage,
} from "./support.mjs";

const MORVEX_DICT = process.env.MORVEX_DICT;
const VERBS =
  "understand\trozumět\tunderstood\tunderstood\nbecome\tstát se\tbecame\tbecome\n" +
  "choose\tvybrat\tchose\tchosen\nsee\tvidět\tsaw\tseen\n";

let server;
let directory;

before(async () => {
  server = await startSite();
  directory = scratchDirectory("morvex-link-");
});

after(() => server?.close());

// The dictionary morvex-dict makes of the verbs under the name, and its link to the site.
function made(name, verbs = VERBS, site = server.url) {
  const list = path.join(directory, "list.tsv");
  fs.writeFileSync(list, verbs);
  const dictionary = path.join(directory, name);
  execFileSync(MORVEX_DICT, ["import", "-q", list, dictionary]);
  return { link: linkTo(dictionary, site), bytes: fs.readFileSync(dictionary + ".slv") };
}

// The starter dictionary as the page has it from its first start, for morvex-dict.
function starterCopy() {
  const starter = path.join(directory, "TuLo.slv");
  fs.copyFileSync(STARTER_DICTIONARY, starter);
  return starter;
}

function linkTo(dictionary, site = server.url) {
  return execFileSync(MORVEX_DICT, ["link", "--site", site, dictionary], { stdio: "pipe" })
    .toString()
    .trim();
}

// A browser on a profile of its own, closed when the test `t` ends.
async function freshBrowser(t) {
  return closedAfter(t, await launchBrowser(scratchDirectory("morvex-profile-")));
}

// The question the panel asks and its answers, or null once it reports instead; answered with
// `yes`.
async function answer(page, yes) {
  await waitInPage(
    page,
    "the panel to ask or report",
    () =>
      !document.getElementById("import-question").hidden ||
      document.getElementById("import-report").textContent !== "",
  );
  const asked = await page.$eval("#import-question", (box) =>
    box.hidden ? null : [...box.children].map((part) => part.textContent).join(" | "),
  );
  if (asked !== null) {
    await page.$eval("#import-report", (report) => (report.textContent = ""));
    await page.click(yes ? "#import-replace" : "#import-keep");
  }
  return asked;
}

test("a link morvex-dict made adds the records its import writes, once the learner says yes", async (t) => {
  const { link, bytes } = made("Třída 7.A");
  const browser = await freshBrowser(t);
  const page = await openSite(browser, link);
  assert.match(
    await answer(page, true),
    /^Přidat slovník Třída 7\.A z odkazu: 4 slovesa \(understand, become, choose\)\? \| Přidat \| Ne$/,
  );
  assert.equal(await panelReport(page), "Slovník Třída 7.A je nahrán: 4 slovesa.");
  assert.deepEqual(await storedBytes(page, "Třída 7.A"), Array.from(bytes));
  assert.equal(await page.evaluate(() => location.hash), "");
  page.assertQuiet();
});

// A link pasted into the address bar of the open page changes only its fragment: offered at once
// at the menu, and under a running screen once the menu waits again.
test("a link pasted into the open page is offered as at its load, when the menu waits", async (t) => {
  const browser = await freshBrowser(t);
  const page = await openSite(browser, server.url);
  await toolsUsable(page);
  const cases = [
    { name: "U menu", keys: [] },
    { name: "Pod nápovědou", keys: ["text:n"] },
  ];
  for (const { name, keys } of cases) {
    const { link, bytes } = made(name);
    await typeKeys(page, keys);
    await page.evaluate((address) => (location.href = address), link);
    if (keys.length > 0) {
      assert.equal(await page.evaluate(() => window.morvexPage.menuWaits()), false);
      await typeKeys(page, ["text:x"]);
    }
    assert.match(await answer(page, true), new RegExp(`^Přidat slovník ${name} z odkazu`), name);
    assert.equal(await panelReport(page), `Slovník ${name} je nahrán: 4 slovesa.`);
    assert.deepEqual(await storedBytes(page, name), Array.from(bytes), name);
    await page.$eval("#import-report", (shown) => (shown.textContent = ""));
    await page.click("#tools-close");
  }
  page.assertQuiet();
});

test("a link of version 1 adds the records it carried", async (t) => {
  // As morvex-dict link made it before links had a preset: go, see and be.
  const v1 =
    "#slovnik=Slovesa&v1=thFRZEvP58w6vLaEszw1r4QzPT8vlas4NZWzLDPlyOwSzuLEck4gN48rKZUz6fBeoKrEYv3y" +
    "1CIgDyQKAA";
  const { bytes } = made(
    "Slovesa",
    "go\tjít\twent\tgone\nsee\tvidět\tsaw\tseen\nbe\tbýt\twas/were\tbeen\n",
  );
  const browser = await freshBrowser(t);
  const page = await openSite(browser, server.url + v1);
  assert.ok(await answer(page, true));
  assert.equal(await panelReport(page), "Slovník Slovesa je nahrán: 3 slovesa.");
  assert.deepEqual(await storedBytes(page, "Slovesa"), Array.from(bytes));
  page.assertQuiet();
});

test("an existing name is replaced only when asked, and no stores nothing", async (t) => {
  const { link } = made("TuLo");
  const browser = await freshBrowser(t);
  const page = await openSite(browser, link);
  const starter = await storedBytes(page, "TuLo");
  assert.ok(await answer(page, true));
  assert.equal(
    await answer(page, false),
    "Slovník TuLo už má 182 sloves. Nahradit ho 4 slovesy z odkazu? | Nahradit | Ponechat původní",
  );
  assert.equal(await panelReport(page), "Slovník TuLo zůstal, jak byl.");
  assert.deepEqual(await storedBytes(page, "TuLo"), starter);

  page.assertQuiet();
  await page.close();

  const declined = await openSite(browser, made("jiny").link);
  assert.ok(await answer(declined, false));
  assert.equal(await panelReport(declined), "Slovník z odkazu nebyl přidán.");
  assert.equal(await storedBytes(declined, "jiny"), null);
  assert.equal(await declined.evaluate(() => location.hash), "");
  declined.assertQuiet();
});

test("a cut or hostile link is refused or shown as text, and stores nothing", async (t) => {
  const { link } = made("a");
  const data = link.slice(link.indexOf("&v2="));
  const browser = await freshBrowser(t);
  // The refusals are the program's own, as morvex-dict gives them in Czech.
  const damaged = "odkaz je poškozený nebo useknutý: požádejte o něj znovu, celý";
  const misnamed = "odkaz nazývá svůj slovník tak, jak se žádný slovník nejmenuje";
  const tooLong = link + "A".repeat(4000);
  for (const [cut, refusal] of [
    [link.slice(0, -6), damaged],
    [server.url + "#slovnik=..%2Fa" + data, misnamed],
    [server.url + "#slovnik=a" + data.replace("v2=T1.", "v2=T1.*"), damaged],
    [
      server.url + "#slovnik=a" + data.replace("v2=T1.", "v2=T5."),
      "odkaz jmenuje seznam sloves, který má jen novější morvex",
    ],
    [server.url + "#slovnik=a%07b" + data, misnamed],
    [
      server.url + "#slovnik=%E2%82%AC" + data,
      "Znak „€“ program napsat neumí: název smí mít písmena i s diakritikou, číslice, mezery a znaménka.",
    ],
    [
      tooLong,
      `odkaz má ${tooLong.length} znaků, víc než kterýkoli, jaký morvex vytvoří (nejvýš 4000)`,
    ],
  ]) {
    const page = await openSite(browser, cut);
    assert.equal(await answer(page, true), null);
    assert.equal(await panelReport(page), "Slovník z odkazu nebyl přidán:\n" + refusal);
    assert.equal(await page.evaluate(() => location.hash), "");
    page.assertQuiet();
    await page.close();
  }
  // Markup in a name is refused as a name no dictionary has, and shown as text.
  const page = await openSite(browser, server.url + "#slovnik=%3Cimg%20src%3Dx%3E" + data);
  assert.equal(await answer(page, true), null);
  assert.equal(await panelReport(page), "Slovník z odkazu nebyl přidán:\n" + misnamed);
  assert.equal(await page.$("#dictionaries img"), null);
  assert.equal(await storedBytes(page, "<img src=x>"), null);
  page.assertQuiet();
});

// What the page's Sdílet shows for the dictionary: the link, whether a QR code is drawn or why
// not; or the report that refuses it.
async function shared(page, name) {
  await openTools(page);
  await page.select("#download-name", name);
  await page.$eval("#import-report", (report) => (report.textContent = ""));
  await page.click("#share");
  await waitInPage(
    page,
    `the sharing of ${name} or its refusal`,
    () =>
      !document.getElementById("sharing").hidden ||
      document.getElementById("import-report").textContent !== "",
  );
  return page.evaluate(() => {
    const text = (id) => document.getElementById(id)?.textContent ?? null;
    if (document.getElementById("sharing").hidden) return { refusal: text("import-report") };
    return {
      link: document.getElementById("share-link").value,
      drawn: Boolean(document.getElementById("share-qr")),
      qrWarning: text("share-qr-large"),
      qrRefusal: text("share-qr-refused"),
    };
  });
}

// The QR code on the page's canvas as zbarimg reads it from a screenshot.
async function decodedQr(page) {
  const image = path.join(directory, "page-code.png");
  await (await page.$("#share-qr")).screenshot({ path: image });
  // Its complaints of a missing system bus on stderr are no finding.
  return execFileSync("zbarimg", ["--quiet", "--raw", image], {
    stdio: ["ignore", "pipe", "ignore"],
  })
    .toString()
    .trim();
}

test("Sdílet gives morvex-dict's link, drawn as a QR code that decodes to it", async (t) => {
  const { link } = made("Třída 7.A");
  const browser = await freshBrowser(t);
  const page = await openSite(browser, link);
  assert.ok(await answer(page, true));
  await panelReport(page);
  const sharing = await shared(page, "Třída 7.A");
  assert.deepEqual(sharing, { link, drawn: true, qrWarning: null, qrRefusal: null });
  assert.equal(await decodedQr(page), link);
  assert.equal(
    await page.$eval("#share-qr", (code) => code.getAttribute("aria-label")),
    "QR kód odkazu na slovník Třída 7.A",
  );

  // The starter's 182 verbs come to little more than references into the preset: a code the
  // back rows read.
  const starterLink = linkTo(starterCopy());
  assert.deepEqual(await shared(page, "TuLo"), {
    link: starterLink,
    drawn: true,
    qrWarning: null,
    qrRefusal: null,
  });
  assert.equal(await decodedQr(page), starterLink);
  page.assertQuiet();
});

test("Sdílet warns of a code the back rows may not read, and draws none no phone reads", async (t) => {
  // New verbs of letters at random, which no preset holds: a code of version 11 to 20 for 30 of
  // them, larger for 120.
  let seed = 11;
  const verbs = (count) =>
    Array.from({ length: count }, () => {
      let form = "";
      for (let k = 0; k < 7; k++)
        form += String.fromCharCode(97 + ((seed = (seed * 48271) % 2147483647) % 26));
      return `${form}\tx\ty\tz\n`;
    }).join("");
  const browser = await freshBrowser(t);
  const page = await openSite(browser, server.url);
  const lists = { tricet: verbs(30), stodvacet: verbs(120) };
  for (const [name, list] of Object.entries(lists)) {
    const file = path.join(directory, name + ".tsv");
    fs.writeFileSync(file, list);
    assert.equal((await importFile(page, file, name)).refused, false);
  }
  const large = await shared(page, "tricet");
  assert.equal(large.link, made("tricet", lists.tricet).link);
  assert.equal(large.drawn, true);
  assert.match(
    large.qrWarning ?? "",
    /^QR kód verze 1[1-9] je větší než verze 10, kterou telefon přečte ze zadních lavic: tam ho možná nepřečtou\. Pro menší kód rozdělte seznam\.$/,
  );
  assert.equal(await decodedQr(page), large.link);
  const huge = await shared(page, "stodvacet");
  assert.equal(huge.drawn, false);
  assert.equal(
    huge.qrRefusal,
    `QR kód se nekreslí: odkaz o ${huge.link.length} znacích dá QR kód větší než verze 20, kterou žádný telefon přes třídu nepřečte. Rozdělte seznam, nebo předejte jen odkaz.`,
  );
  page.assertQuiet();
});

test("Sdílet refuses what no link carries, with morvex-dict's count and reasons", async (t) => {
  // Six hundred verbs of letters deflate cannot fold: far longer than a link carries.
  let seed = 7;
  const letters = () =>
    Array.from({ length: 8 }, () =>
      String.fromCharCode(97 + ((seed = (seed * 48271) % 2147483647) % 26)),
    ).join("");
  const many =
    Array.from({ length: 600 }, () => [letters(), letters(), letters(), letters()].join("\t")).join(
      "\n",
    ) + "\n";
  const list = path.join(directory, "many.tsv");
  fs.writeFileSync(list, many);
  const dictionary = path.join(directory, "velky");
  execFileSync(MORVEX_DICT, ["import", "-q", list, dictionary]);
  let refused;
  try {
    linkTo(dictionary);
  } catch (error) {
    refused = error.stderr.toString();
  }
  const length = /(\d+) (characters|znaků)/.exec(refused)?.[1];
  assert.ok(length > 4000, refused);

  const browser = await freshBrowser(t);
  const page = await openSite(browser, server.url);
  assert.equal((await importFile(page, list, "velky")).refused, false);
  assert.equal((await importFile(page, list, "a:b")).refused, false);
  assert.deepEqual(await shared(page, "velky"), {
    refusal: `Slovník velky nelze sdílet: odkaz by měl ${length} znaků a chatovací programy a prohlížeče přenesou celé jen odkazy do 4000 znaků: rozdělte seznam`,
  });
  assert.deepEqual(await shared(page, "a:b"), {
    refusal:
      'Slovník a:b nelze sdílet: „a:b“ nemůže být názvem v odkazu: název v odkazu má nejvýš 64 bajtů, žádný ze znaků / \\ : * ? " < > | ani řídicí znaky a nezačíná tečkou',
  });
  page.assertQuiet();
});

test(
  "Kopírovat odkaz puts the link on the clipboard",
  { skip: BROWSER !== "chromium" && "only Chromium lets a test read the clipboard" },
  async (t) => {
    const { link } = made("kopie");
    const browser = await freshBrowser(t);
    await browser
      .defaultBrowserContext()
      .overridePermissions(server.url, [
        "clipboard-read",
        "clipboard-write",
        "clipboard-sanitized-write",
      ]);
    const page = await openSite(browser, link);
    assert.ok(await answer(page, true));
    await panelReport(page);
    assert.equal((await shared(page, "kopie")).link, link);
    await page.click("#share-copy");
    await waitInPage(
      page,
      "the copy's status",
      () => document.getElementById("share-status").textContent !== "",
    );
    assert.equal(
      await page.$eval("#share-status", (status) => status.textContent),
      "Odkaz je zkopírován.",
    );
    assert.equal(await page.evaluate(() => navigator.clipboard.readText()), link);
    page.assertQuiet();
  },
);

test("with the server gone, a link still opens and shares with its code, never shared online", async (t) => {
  const own = closedAfter(t, await startSite());
  const browser = await freshBrowser(t);
  const page = await openSite(browser, own.url);
  await waitInPage(
    page,
    "the service worker to control the page",
    () => navigator.serviceWorker.controller !== null,
  );
  // A second visit online keeps the sharing in the background, though nothing was shared.
  await page.reload({ waitUntil: "load" });
  await waitForKeyWait(page, 0);
  await waitInPage(page, "the sharing to be kept", () =>
    caches.match("share.js").then((kept) => kept !== undefined),
  );
  assert.equal(own.requests.get("/share.js"), 1, "fetched by the service worker alone");
  own.close();
  own.closeAllConnections();
  const { link } = made("offline", VERBS, own.url);
  // Away first: a link that differs only in its fragment would not load the page again.
  await page.goto("about:blank");
  await page.goto(link, { waitUntil: "load" });
  await waitForKeyWait(page, 0);
  assert.ok(await answer(page, true));
  assert.equal(await panelReport(page), "Slovník offline je nahrán: 4 slovesa.");
  assert.equal((await shared(page, "offline")).link, link);
  assert.equal(await decodedQr(page), link);
  page.assertQuiet();
});
