// What Orca really says of the page in Firefox ESR: the menu once and in order, a drill's
// questions at each Enter, typed letters only as its own echo, the verdict, the end said first
// as the focus reaches "Spustit znovu".
import assert from "node:assert/strict";
import { after, before, describe, test } from "node:test";

import { missingReason, press, startScreenReader } from "./screen_reader.mjs";
import { startSite } from "./support.mjs";
import { waitFor } from "./waits.mjs";

const SPEECH_LIMIT_MS = 30000;
const BOX_LINES = /[─-╿]/;
const LOGO = /M O R V E X|\/\\|\|_|__/;

// Waits until a text said since `from` matches `pattern`; returns every text said since `from`.
async function said(session, from, pattern, what) {
  try {
    await waitFor(
      `Orca to say ${what}`,
      () => session.spoken(from).some((text) => pattern.test(text)),
      SPEECH_LIMIT_MS,
    );
  } catch (error) {
    throw new Error(`${error.message}; it said: ${session.spoken(from).join(" | ")}`, {
      cause: error,
    });
  }
  return session.spoken(from);
}

const count = (texts, pattern) => texts.filter((text) => pattern.test(text)).length;

function assertMenu(texts) {
  const menus = texts.filter((text) => text.includes("Nápověda"));
  assert.equal(menus.length, 1, `the menu once: ${texts.join(" | ")}`);
  const [menu] = menus;
  assert.ok(menu.indexOf("Nápověda") < menu.indexOf("Konec"), menu);
  assert.doesNotMatch(menu, BOX_LINES);
  assert.doesNotMatch(menu, LOGO);
}

// One wrong answer typed and entered: the reader's echo of it at most once, the next words once.
async function answerWrong(session, next, what) {
  const from = session.spoken().length;
  press(session, "x", "Return");
  const texts = await said(session, from, next, what);
  assert.ok(count(texts, /^x$/) <= 1, `the letter echoed at most once: ${texts.join(" | ")}`);
  assert.equal(count(texts, next), 1, `${what} once: ${texts.join(" | ")}`);
  return texts;
}

describe("Orca reading the page in Firefox ESR", () => {
  const reason = missingReason();
  let server;
  let reader = {};

  before(async () => {
    if (reason) return;
    server = await startSite();
    reader = await startScreenReader(server.url);
  });

  after(async () => {
    await reader.session?.stop();
    server?.close();
  });

  test(
    "the menu, a drill's question and wrong answers, the verdict, the end",
    { skip: reason ?? false },
    async (t) => {
      if (reader.reason) return t.skip(reader.reason);
      const { session } = reader;
      assertMenu(await said(session, 0, /Konec/, "the menu"));

      let from = session.spoken().length;
      press(session, "b");
      await said(session, from, /^b$/, "the echo of b");
      press(session, "Return");
      const question = await said(session, from, /Napište česky/, "the question");
      assert.match(question.join(" "), /Base form: \S+/);

      await answerWrong(session, /Napište past simple/, "the past simple's question");
      await answerWrong(session, /Napište past participle/, "the past participle's question");
      from = session.spoken().length;
      const verdict = await answerWrong(
        session,
        /Pro návrat do hlavního menu stiskněte M/,
        "the way back",
      );
      const wrong = verdict.findIndex((text) => /ŠPATNĚ/.test(text));
      const right = verdict.findIndex((text) => /Správně:/.test(text));
      assert.ok(
        wrong >= 0 && wrong < right,
        `the verdict before the right forms: ${verdict.join(" | ")}`,
      );
      assert.match(
        verdict[right],
        /Správně: Base form \S+, česky .+, past simple .+, past participle .+\./,
      );
      assert.equal(session.spoken(from).filter((text) => /Napište/.test(text)).length, 0);

      from = session.spoken().length;
      press(session, "m");
      assertMenu(await said(session, from, /Konec/, "the menu again"));
      // The end first, as the focus reaches the button that starts again.
      from = session.spoken().length;
      press(session, "k");
      const end = (await said(session, from, /Spustit znovu/, "the new start's button")).filter(
        (text) => text !== "k",
      );
      assert.match(end[0], /Program skončil\./, `the end said first: ${end.join(" | ")}`);
    },
  );
});
