// The figures of make web-bench against their bars, one a line, each judged as it is shown, and
// whether any bar was missed (which sets the exit status); and the run's section of
// PERFORMANCE.md, written from what it printed.
import fs from "node:fs";
import os from "node:os";
import { format } from "node:util";

let missed = 0;

// Every line the run prints, its figures and what stands around them, kept for the section.
const printed = [];
const print = console.log;
console.log = (...values) => {
  printed.push(format(...values));
  print(...values);
};
const loadAtStart = os.loadavg()[0];

export function missedAny() {
  return missed > 0;
}

// A bar missed for a reason other than a figure, such as a figure that could not be taken.
export function miss(reason) {
  console.log(reason);
  ++missed;
}

// `value` at most `bar`, or at least it with `atLeast`; `decimals` as the figure is shown.
export function figure(what, value, bar, unit, { decimals = 1, atLeast = false } = {}) {
  const shown = value.toFixed(decimals);
  const over = atLeast ? Number(shown) < bar : Number(shown) > bar;
  if (over) ++missed;
  const barText = `bar ${atLeast ? "≥ " : ""}${bar} ${unit}`.trimEnd();
  console.log(
    `${what.padEnd(40)} ${shown.padStart(9)} ${unit.padEnd(3)} ${barText}` +
      (over ? "   MISSED" : ""),
  );
  return !over;
}

export function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = sorted.length >> 1;
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
}

function fileText(file) {
  try {
    return fs.readFileSync(file, "utf8");
  } catch {
    return "";
  }
}

// What the figures were measured on: the system, the kernel, the processor, the memory.
function machine() {
  const system = /^PRETTY_NAME="?([^"\n]*)"?$/m.exec(fileText("/etc/os-release"));
  const cores = os.cpus();
  const virtual = /^flags\s*:.*\bhypervisor\b/m.test(fileText("/proc/cpuinfo"));
  const model = cores.length > 0 ? `${cores[0].model.trim()} ` : "";
  return [
    system ? system[1] : "",
    `${os.type()} ${os.release()}`,
    `${virtual ? "a virtual machine of " : ""}${cores.length} ${model}cores`,
    `${Math.round(os.totalmem() / 2 ** 30)} GiB`,
  ]
    .filter((part) => part !== "")
    .join(", ");
}

// Puts the run into the section between the lines "<!-- NAME -->" and "<!-- /NAME -->" of the
// Markdown file, the rest of it left as it is (a file without them gets the section at its end):
// the day, the browser and the machine, the load, the verdict and every line printed. The file is
// written beside and renamed over the old one.
export function writeSection(file, name, browser) {
  const opening = `<!-- ${name} -->\n`;
  const closing = `<!-- /${name} -->\n`;
  const verdict =
    missed === 0
      ? "Every bar is met."
      : `${missed} ${missed === 1 ? "bar is" : "bars are"} missed on this run.`;
  const section =
    opening +
    `Measured on ${new Date().toISOString().slice(0, 10)} by \`${name}\` in ${browser} on ` +
    `${machine()}; load average ${loadAtStart.toFixed(1)} at the start and ` +
    `${os.loadavg()[0].toFixed(1)} at the end (1 min). ${verdict}\n\n` +
    "```\n" +
    printed.join("\n") +
    "\n```\n" +
    closing;
  const text = fileText(file);
  const lineAt = (line, from) => {
    for (let at = text.indexOf(line, from); at !== -1; at = text.indexOf(line, at + 1))
      if (at === 0 || text[at - 1] === "\n") return at;
    return -1;
  };
  const start = lineAt(opening, 0);
  const end = start === -1 ? -1 : lineAt(closing, start);
  const whole =
    end === -1
      ? text.replace(/\n*$/, text === "" ? "" : "\n\n") + section
      : text.slice(0, start) + section + text.slice(end + closing.length);
  const written = `${file}.new`;
  fs.writeFileSync(written, whole);
  fs.renameSync(written, file);
}
