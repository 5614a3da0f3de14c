// A real screen reader for the page: Xvfb, a session bus, speech-dispatcher writing what it
// would speak to a log, Orca and Firefox ESR of the test's own, and keys typed through xdotool.
import { execFileSync, spawn } from "node:child_process";
import fs from "node:fs";
import path from "node:path";

import { scratchDirectory } from "./support.mjs";
import { settlesWithin, waitFor } from "./waits.mjs";

const FIREFOX = process.env.FIREFOX || "/usr/bin/firefox-esr";
const TOOLS = ["Xvfb", "dbus-daemon", "gsettings", "speech-dispatcher", "orca", "xdotool"];
const START_LIMIT_MS = 60000;
// How long a process is given to end on SIGTERM before it is killed.
const END_LIMIT_MS = 5000;

// Why the screen reader cannot run here, or null where it can.
export function missingReason() {
  const missing = TOOLS.filter((tool) => !onPath(tool));
  if (!fs.existsSync(FIREFOX)) missing.push("firefox-esr");
  if (missing.length > 0) return `not installed: ${missing.join(", ")}`;
  // Orca refuses to start beside another of the same user, and --replace would end that one.
  if (running("orca")) return "another Orca of this user is running";
  return null;
}

function onPath(tool) {
  return (process.env.PATH || "")
    .split(":")
    .some((directory) => fs.existsSync(path.join(directory, tool)));
}

function running(name) {
  try {
    execFileSync("pgrep", ["-u", String(process.getuid()), "-x", name], { stdio: "ignore" });
    return true;
  } catch {
    return false;
  }
}

// Everything started, in order, so that `stop()` ends it in reverse, by process id.
class Session {
  constructor() {
    this.home = scratchDirectory("morvex-orca-");
    this.runtime = path.join(this.home, "run");
    fs.mkdirSync(this.runtime, { mode: 0o700 });
    this.speech = path.join(this.home, "speech.log");
    fs.writeFileSync(this.speech, "");
    this.children = [];
    this.pids = [];
    this.env = {
      ...process.env,
      HOME: this.home,
      XDG_RUNTIME_DIR: this.runtime,
      XDG_CONFIG_HOME: path.join(this.home, "config"),
      XDG_CACHE_HOME: path.join(this.home, "cache"),
      XDG_DATA_HOME: path.join(this.home, "data"),
      DBUS_SESSION_BUS_ADDRESS: `unix:path=${this.runtime}/bus`,
      GTK_MODULES: "gail:atk-bridge",
      GNOME_ACCESSIBILITY: "1",
      NO_AT_BRIDGE: "0",
      LANG: "C.UTF-8",
    };
  }

  start(command, args, options = {}) {
    const child = spawn(command, args, { env: this.env, stdio: "ignore", ...options });
    child.on("error", () => {});
    child.exited = new Promise((resolve) => child.once("exit", resolve).once("error", resolve));
    this.children.push(child);
    return child;
  }

  run(command, args) {
    return execFileSync(command, args, { env: this.env, encoding: "utf8", timeout: 20000 });
  }

  // The texts spoken since `from` (a count of texts), in turn. Each was logged as "language|text",
  // a text of several lines over several lines of the log.
  spoken(from = 0) {
    return fs
      .readFileSync(this.speech, "utf8")
      .split(/^[a-z]{2,3}(?:[-_][A-Za-z]+)?\|/m)
      .slice(1)
      .map((text) => text.trim())
      .slice(from);
  }

  // The last started first; the bus, which the others talk through, at the end.
  async stop() {
    for (const child of this.children.reverse()) {
      if (child.exitCode === null && child.signalCode === null) child.kill();
      if (!(await settlesWithin(child.exited, END_LIMIT_MS))) child.kill("SIGKILL");
    }
    for (const pid of this.pids) killQuietly(pid);
  }
}

function killQuietly(pid) {
  try {
    process.kill(pid);
  } catch {
    // Already gone.
  }
}

// A display of the session's own: Xvfb picks a free number and writes it to its descriptor.
async function startDisplay(session) {
  const server = session.start(
    "Xvfb",
    ["-displayfd", "1", "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
    { stdio: ["ignore", "pipe", "ignore"] },
  );
  let output = "";
  server.stdout.on("data", (chunk) => (output += chunk));
  const number = await waitFor("Xvfb's display", () => /^\d+\n/.test(output) && output.trim());
  session.env.DISPLAY = `:${number}`;
}

function startBus(session) {
  const pid = session.run("dbus-daemon", [
    "--session",
    `--address=${session.env.DBUS_SESSION_BUS_ADDRESS}`,
    "--fork",
    "--print-pid=1",
    "--nopidfile",
  ]);
  session.pids.push(Number(pid.trim()));
  session.run("gsettings", ["set", "org.gnome.desktop.interface", "toolkit-accessibility", "true"]);
  session.run("gsettings", [
    "set",
    "org.gnome.desktop.a11y.applications",
    "screen-reader-enabled",
    "true",
  ]);
}

// speech-dispatcher whose only voice appends each text to the log, for Czech and English alike.
function startSpeech(session) {
  const config = path.join(session.home, "speechd");
  fs.mkdirSync(path.join(config, "modules"), { recursive: true });
  fs.writeFileSync(
    path.join(config, "speechd.conf"),
    [
      'AddModule "textlog" "sd_generic" "textlog.conf"',
      "DefaultModule textlog",
      'LanguageDefaultModule "cs" "textlog"',
      'LanguageDefaultModule "en" "textlog"',
      'AudioOutputMethod "alsa"',
      'AudioALSADevice "null"',
      "",
    ].join("\n"),
  );
  fs.writeFileSync(
    path.join(config, "modules", "textlog.conf"),
    [
      `GenericExecuteSynth "printf '%s|%s\\\\n' '$LANGUAGE' '$DATA' >> ${session.speech}"`,
      // Each text whole, not in the module's chunks, which split it inside words.
      "GenericMaxChunkLength 100000",
      'AddVoice "cs" "MALE1" "cs"',
      'AddVoice "en" "MALE1" "en"',
      // Without these the module recodes the text to Latin-1.
      'GenericLanguage "cs" "cs" "utf-8"',
      'GenericLanguage "en" "en" "utf-8"',
      'AudioOutputMethod "alsa"',
      'AudioALSADevice "null"',
      "",
    ].join("\n"),
  );
  session.start("speech-dispatcher", [
    "-s",
    "-t",
    "0",
    "-C",
    config,
    "-P",
    path.join(session.home, "speechd.pid"),
  ]);
  const socket = path.join(session.runtime, "speech-dispatcher", "speechd.sock");
  return waitFor("speech-dispatcher's socket", () => fs.existsSync(socket));
}

// Orca on the session; null once it has said nothing within the limit.
async function startOrca(session) {
  const preferences = path.join(session.home, "orca");
  fs.mkdirSync(preferences);
  session.orca = session.start("orca", [
    "-u",
    preferences,
    `--debug-file=${path.join(session.home, "orca.debug")}`,
  ]);
  try {
    await waitFor(
      "Orca's first words",
      () => session.spoken().length > 0 || session.orca.exitCode !== null,
      START_LIMIT_MS,
    );
  } catch {
    return false;
  }
  return session.orca.exitCode === null;
}

function firefoxProfile(session) {
  const profile = path.join(session.home, "firefox");
  fs.mkdirSync(profile);
  const prefs = {
    "browser.shell.checkDefaultBrowser": false,
    "browser.startup.homepage_override.mstone": "ignore",
    "browser.aboutwelcome.enabled": false,
    "datareporting.policy.dataSubmissionEnabled": false,
    "toolkit.telemetry.reportingpolicy.firstRun": false,
    "browser.sessionstore.resume_from_crash": false,
    "app.update.auto": false,
    "accessibility.force_disabled": -1,
    // The page asks for persistent storage; the prompt would take Orca's focus.
    "dom.storageManager.prompt.testing": true,
    "dom.storageManager.prompt.testing.allow": true,
  };
  fs.writeFileSync(
    path.join(profile, "user.js"),
    Object.entries(prefs)
      .map(([name, value]) => `user_pref("${name}", ${JSON.stringify(value)});\n`)
      .join(""),
  );
  return profile;
}

// Firefox on `url`, its window focused and under the pointer, so that xdotool's keys reach it.
async function startFirefox(session, url) {
  const firefox = session.start(FIREFOX, [
    "--no-remote",
    "--new-instance",
    "--profile",
    firefoxProfile(session),
    url,
  ]);
  const window = await waitFor(
    "Firefox's window",
    () => {
      try {
        return session
          .run("xdotool", ["search", "--onlyvisible", "--pid", String(firefox.pid)])
          .trim()
          .split("\n")
          .at(-1);
      } catch {
        return null;
      }
    },
    START_LIMIT_MS,
  );
  session.window = window;
  session.run("xdotool", [
    "windowfocus",
    "--sync",
    window,
    "mousemove",
    "--window",
    window,
    "400",
    "300",
  ]);
}

// Everything up with the page at `url` loaded, or a reason it cannot be; `stop()` ends it all.
export async function startScreenReader(url) {
  const session = new Session();
  try {
    await startDisplay(session);
    startBus(session);
    await startSpeech(session);
    if (!(await startOrca(session))) {
      await session.stop();
      return { reason: "Orca does not start" };
    }
    await startFirefox(session, url);
  } catch (error) {
    await session.stop();
    throw error;
  }
  return { session };
}

// Types `keys` (xdotool's key names) into the Firefox window, one at a time.
export function press(session, ...keys) {
  for (const key of keys) session.run("xdotool", ["key", "--delay", "50", key]);
}
