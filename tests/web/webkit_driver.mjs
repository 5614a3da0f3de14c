// WebKit for the browser tests: Debian's WebKitGTK MiniBrowser, driven by WebKitWebDriver over
// WebDriver's HTTP protocol on an X server of its own (Xvfb). A page here answers the part of
// puppeteer's page that the shared helpers use: evaluate, waitForFunction, the keyboard, reload.
import { spawn } from "node:child_process";
import fs from "node:fs";
import net from "node:net";

import { settlesWithin, waitFor } from "./waits.mjs";

export const MINIBROWSER =
  process.env.MINIBROWSER || "/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser";
const WEBDRIVER = process.env.WEBKIT_WEBDRIVER || "WebKitWebDriver";
const START_LIMIT_MS = 60000;
// Longer than any call takes even on a loaded machine: a driver that has not answered by then
// never will, and the test says which call it was.
const CALL_LIMIT_MS = 60000;
// How long a process is given to end on SIGTERM before it is killed.
const END_LIMIT_MS = 5000;

// WebDriver's codes for the keys the tests press by name.
const KEY_CODES = {
  Enter: "\uE007",
  Backspace: "\uE003",
  Escape: "\uE00C",
  Tab: "\uE004",
  Control: "\uE009",
  ArrowUp: "\uE013",
  ArrowDown: "\uE015",
  ArrowLeft: "\uE012",
  ArrowRight: "\uE014",
  Home: "\uE011",
  End: "\uE010",
  PageUp: "\uE00E",
  PageDown: "\uE00F",
  Insert: "\uE016",
  Delete: "\uE017",
  F1: "\uE031",
  F10: "\uE03A",
  F12: "\uE03C",
};

function freePort() {
  return new Promise((resolve, reject) => {
    const probe = net.createServer().listen(0, "127.0.0.1", () => {
      const { port } = probe.address();
      probe.close(() => resolve(port));
    });
    probe.on("error", reject);
  });
}

// Ends the child, killing it where it does not end on SIGTERM.
async function stopped(child) {
  if (child.exitCode !== null || child.signalCode !== null) return;
  const ended = new Promise((resolve) => child.once("exit", resolve));
  child.kill();
  if (!(await settlesWithin(ended, END_LIMIT_MS))) {
    child.kill("SIGKILL");
    await ended;
  }
}

// An X server on a display it chooses itself, told back through a pipe.
async function startXvfb() {
  const xvfb = spawn(
    "Xvfb",
    ["-displayfd", "3", "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
    { stdio: ["ignore", "ignore", "ignore", "pipe"] },
  );
  let text = "";
  let failure = null;
  xvfb.stdio[3].on("data", (chunk) => (text += chunk));
  xvfb.once("error", (error) => (failure = error));
  xvfb.once("exit", () => (failure ??= new Error("Xvfb ended before it gave its display")));
  try {
    await waitFor(
      "Xvfb to give its display",
      () => {
        if (failure) throw failure;
        return text.includes("\n");
      },
      START_LIMIT_MS,
    );
  } catch (error) {
    await stopped(xvfb);
    throw error;
  }
  // Its pipe, read, would keep node from exiting.
  xvfb.stdio[3].destroy();
  return { xvfb, display: ":" + text.trim() };
}

async function request(base, method, path, body) {
  const response = await fetch(base + path, {
    method,
    headers: { "content-type": "application/json" },
    body: body === undefined ? undefined : JSON.stringify(body),
    signal: AbortSignal.timeout(CALL_LIMIT_MS),
  }).catch((error) => {
    throw new Error(`WebDriver ${method} ${path}: ${error.message}`);
  });
  const answer = await response.json();
  if (!response.ok) throw new Error(`WebDriver ${method} ${path}: ${JSON.stringify(answer.value)}`);
  return answer.value;
}

// Whether MiniBrowser and its driver are installed here.
export function webkitInstalled() {
  const onPath = (name) =>
    (process.env.PATH || "").split(":").some((folder) => fs.existsSync(`${folder}/${name}`));
  return (
    fs.existsSync(MINIBROWSER) &&
    (WEBDRIVER.includes("/") ? fs.existsSync(WEBDRIVER) : onPath(WEBDRIVER))
  );
}

// The driver on an X server of its own; each page is a session of its own, a browser window.
// `close()` ends both, as does a start that fails.
export async function launchWebKit() {
  const { xvfb, display } = await startXvfb();
  const port = await freePort();
  const driver = spawn(WEBDRIVER, [`--port=${port}`], {
    env: { ...process.env, DISPLAY: display },
    stdio: "ignore",
  });
  driver.once("error", () => {});
  const close = async () => {
    await stopped(driver);
    await stopped(xvfb);
  };
  const base = `http://127.0.0.1:${port}`;
  let refusal = "no answer";
  try {
    await waitFor(
      `${WEBDRIVER} to be ready`,
      () =>
        request(base, "GET", "/status").then(
          (status) => status.ready,
          (error) => {
            refusal = error.message;
            return false;
          },
        ),
      START_LIMIT_MS,
    );
  } catch (error) {
    await close();
    throw new Error(`${WEBDRIVER} was not ready within ${START_LIMIT_MS} ms: ${refusal}`, {
      cause: error,
    });
  }
  return { newPage: () => newPage(base), close };
}

async function newPage(base) {
  const session = await request(base, "POST", "/session", {
    capabilities: {
      alwaysMatch: { "webkitgtk:browserOptions": { binary: MINIBROWSER, args: ["--automation"] } },
    },
  });
  const at = `/session/${session.sessionId}`;
  const call = (method, path, body) => request(base, method, at + path, body);
  const keys = (actions) =>
    call("POST", "/actions", { actions: [{ type: "key", id: "keys", actions }] });
  const press = (name) => {
    const value = KEY_CODES[name] ?? name;
    return keys([
      { type: "keyDown", value },
      { type: "keyUp", value },
    ]);
  };
  const page = {
    cdp: null,
    browserVersion: session.capabilities.browserVersion,
    evaluate: (fn, ...args) =>
      call("POST", "/execute/sync", { script: `return (${fn}).apply(null, arguments);`, args }),
    waitForFunction: (fn, { timeout } = {}, ...args) =>
      waitFor(String(fn), () => page.evaluate(fn, ...args), timeout),
    keyboard: {
      press,
      async type(text) {
        for (const character of text) await press(character);
      },
      down: (name) => keys([{ type: "keyDown", value: KEY_CODES[name] ?? name }]),
      up: (name) => keys([{ type: "keyUp", value: KEY_CODES[name] ?? name }]),
    },
    goto: (url) => call("POST", "/url", { url }),
    reload: () => call("POST", "/refresh", {}),
    close: () => call("DELETE", ""),
  };
  return page;
}
