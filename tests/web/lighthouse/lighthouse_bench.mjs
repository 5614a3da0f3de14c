// Lighthouse's scores for the site against their bars, on its default phone with simulated
// throttling, Debian's Chromium on a profile of its own for each run; for a missed bar, the audits
// that cost it, for whoever changes the page.
import * as chromeLauncher from "chrome-launcher";
import lighthouse from "lighthouse";
import { computeMedianRun } from "lighthouse/core/lib/median-run.js";

import { figure } from "../bench_figures.mjs";

const CHROMIUM = process.env.CHROMIUM || "/usr/lib/chromium/chromium";
// Lighthouse's scores move from run to run: the run nearest the median of a few is judged.
const RUNS = 3;
const BARS = [
  ["performance", 98],
  ["accessibility", 100],
  ["best-practices", 100],
  ["seo", 100],
];
const CLS_BAR = 0;
// Lighthouse's own line between a passed audit and a failed one.
const PASSED = 0.9;

async function lighthouseRun(url) {
  const chrome = await chromeLauncher.launch({
    chromePath: CHROMIUM,
    chromeFlags: [
      "--headless=new",
      ...(process.getuid && process.getuid() === 0 ? ["--no-sandbox"] : []),
      "--disable-background-networking",
      "--disable-component-update",
      "--disable-sync",
      "--no-first-run",
    ],
  });
  try {
    const result = await lighthouse(url, {
      port: chrome.port,
      logLevel: "error",
      onlyCategories: BARS.map(([category]) => category),
    });
    if (result.lhr.runtimeError) throw new Error(`Lighthouse: ${result.lhr.runtimeError.message}`);
    return result.lhr;
  } finally {
    chrome.kill();
  }
}

// What a category's score lost: the weighted audits short of full marks, and any audit failed
// or unable to run.
function costs(report, category) {
  return report.categories[category].auditRefs
    .map((ref) => ({ ref, audit: report.audits[ref.id] }))
    .filter(
      ({ ref, audit }) =>
        audit.scoreDisplayMode === "error" ||
        (audit.score !== null && (audit.score < PASSED || (ref.weight > 0 && audit.score < 1))),
    )
    .map(({ audit }) => audit);
}

// The first few things an audit found, by the line or element it names.
const SHOWN_ITEMS = 5;

function itemText(item) {
  const text = typeof item.description === "string" ? item.description.split("\n")[0] : null;
  return text ?? item.node?.selector ?? item.url ?? item.source?.url ?? null;
}

function printCosts(audits) {
  for (const audit of audits) {
    const value = audit.displayValue ? ` (${audit.displayValue})` : "";
    const error = audit.errorMessage ? `: ${audit.errorMessage}` : "";
    console.log(`    ${audit.id}: ${audit.title}${value}${error}`);
    const items = (audit.details?.items ?? []).map(itemText).filter((text) => text !== null);
    for (const text of items.slice(0, SHOWN_ITEMS)) console.log(`      ${text}`);
  }
}

// The elements that moved, as the layout-shifts audit names them.
function printShifts(report) {
  for (const item of report.audits["layout-shifts"]?.details?.items ?? []) {
    const node = item.node ?? {};
    console.log(
      `    shift ${item.score.toFixed(3)}: ${node.selector ?? node.snippet ?? "an unnamed element"}`,
    );
  }
}

export async function lighthouseFigures(url) {
  const runs = [];
  for (let run = 0; run < RUNS; ++run) runs.push(await lighthouseRun(url));
  const report = computeMedianRun(runs);
  console.log(
    `Lighthouse ${report.lighthouseVersion}, ${report.configSettings.formFactor}, ` +
      `${report.configSettings.throttlingMethod} throttling, the median of ${RUNS} runs`,
  );
  for (const [category, bar] of BARS) {
    const score = report.categories[category].score;
    const met = figure(`  ${report.categories[category].title}`, (score ?? 0) * 100, bar, "", {
      decimals: 0,
      atLeast: true,
    });
    if (!met) printCosts(costs(report, category));
  }
  const shift = report.audits["cumulative-layout-shift"].numericValue;
  if (!figure("  Cumulative Layout Shift", shift, CLS_BAR, "", { decimals: 3 }))
    printShifts(report);
}
