// The browser edition in WebKit, the engine of every browser on iPhones and iPads: the main
// scenarios cell for cell against the terminal edition, Czech letters typed as keys, and a
// dictionary kept across a reload. Skipped where Debian's WebKitGTK is not installed. Its tones
// are not measured here: on a null sink WebKitGTK's audio clock runs far ahead of the wall clock
// (764 ms in 252 ms), so what it renders there is not what a device would play.
import assert from "node:assert/strict";
import { after, before, describe, test } from "node:test";

import {
  CURSOR_KEYS,
  CZECH_DICTIONARY_DRILLED,
  MENU_HELP_END,
  STARTER_LISTING,
} from "./scenarios.mjs";
import { assertScreensMatch, startSite, waitForKeyWait, waitInPage } from "./support.mjs";
import { launchWebKit, webkitInstalled } from "./webkit_driver.mjs";

// Put into the page once it has loaded (WebDriver's own protocol has no earlier hook): what it
// reports as an error from then on.
function watchProblems() {
  window.morvexProblems = [];
  for (const level of ["error", "warn"]) {
    const original = console[level];
    console[level] = (...values) => {
      window.morvexProblems.push(`console ${level}: ${values.join(" ")}`);
      original.apply(console, values);
    };
  }
  addEventListener("error", (event) => window.morvexProblems.push(`error: ${event.message}`));
  addEventListener("unhandledrejection", (event) =>
    window.morvexProblems.push(`rejection: ${event.reason}`),
  );
}

// The problems since the page loaded, and any the page itself shows beside the screen.
async function assertQuiet(page) {
  const problems = await page.evaluate(() => {
    const message = document.getElementById("message");
    return [
      ...window.morvexProblems,
      ...(message.hidden ? [] : [`message: ${message.textContent}`]),
    ];
  });
  assert.deepEqual(problems, [], "the page reported problems");
}

async function waitForMenu(page) {
  await page.evaluate(watchProblems);
  await waitForKeyWait(page, 0);
}

describe("WebKit", { skip: !webkitInstalled() && "no WebKitGTK MiniBrowser here" }, () => {
  let server;
  let browser;
  // One window for the suite: every new one is a browser started anew, which the machine may be
  // slow to give. Each scenario loads the page afresh in it; only the last creates a dictionary.
  let page;

  before(async () => {
    server = await startSite();
    browser = await launchWebKit();
    page = await browser.newPage();
  });

  after(async () => {
    try {
      await page?.close();
    } finally {
      await browser?.close();
      server?.close();
    }
  });

  async function freshPage() {
    await page.goto(server.url);
    await waitForMenu(page);
  }

  async function scenario(script) {
    await freshPage();
    const result = await assertScreensMatch(page, script);
    await assertQuiet(page);
    return result;
  }

  test("the menu, the help page and the end key", async () => {
    const { state } = await scenario(MENU_HELP_END);
    assert.equal(state.ended, 0);
  });

  test("cursor and function keys as the PC keys they stand for", async () => {
    await scenario(CURSOR_KEYS);
  });

  test("the listing of the starter dictionary with its blinking pauses", async () => {
    await scenario(STARTER_LISTING);
  });

  test("a dictionary created with Czech letters, drilled right and wrong, kept across a reload", async () => {
    await freshPage();
    const { files } = await assertScreensMatch(page, CZECH_DICTIONARY_DRILLED);
    await waitInPage(page, "the dictionaries to be saved", () => window.morvexPage.saved());
    await assertQuiet(page);
    await page.reload();
    await waitForMenu(page);
    await assertScreensMatch(page, ["text:s", "text:cesky", "Enter", "Enter", "text:k"], {
      "cesky.slv": files["cesky.slv"],
    });
    await assertQuiet(page);
  });
});
