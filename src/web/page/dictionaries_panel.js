// The dictionaries panel over the page, opened from its button: a dictionary imported from a
// .slv or .tsv file or from a link, downloaded as either or shared, only while the main menu
// waits for its key (as the program tells it), never under a screen that holds one open.
import { assembleLink, exportTsv, importRecords } from "./dictionary_codec.js";
import { byId } from "./dom.js";
import { drill, missedList, recordDrills } from "./drill_record.js";
import { focusKeys } from "./keys.js";
import { linkedDictionary } from "./link.js";
import { nameProblem, suggestedName, verbs } from "./names.js";
import { menuWaits, subscribe } from "./page_state.js";
import { fileTree } from "./program.js";
import { dictionaryNames, saveDictionaries } from "./storage.js";

const RECORD_SIZE = 52;
const NOT_NOW = "Slovník lze nahrát, jen když čeká hlavní menu.";
// The reading of a word list the learner chose, by the names of morvex-dict's options (quoted:
// they are sent as they are written).
const READING = {
  "encoding": "import-encoding",
  "separator": "import-separator",
  "html": "import-html",
  "header": "import-header",
};

const recordsOf = (name) => fileTree().readFile(name + ".slv");

// The keys of the list's assignments, kept beside it as morvex-dict keeps them: one a line, the
// newest last, which the pupil's result is signed with.
function assignmentKeys(name) {
  const kept = fileTree().readFile(name + ".ukol");
  return kept ? new TextDecoder().decode(kept).split("\n").filter(Boolean) : [];
}

function keepAssignmentKey(name, key) {
  const keys = assignmentKeys(name);
  if (key && !keys.includes(key))
    fileTree().writeFile(name + ".ukol", new TextEncoder().encode(keys.concat(key, "").join("\n")));
}

export function attachDictionariesPanel() {
  recordDrills();
  byId("import-file").addEventListener("change", (event) => {
    const file = event.target.files[0];
    byId("import-chosen").textContent = file ? file.name : "Žádný soubor nevybrán.";
    if (file) byId("import-name").value = suggestedName(file.name);
  });
  byId("import").addEventListener("click", importFile);
  byId("download-slv").addEventListener("click", () => download(false));
  byId("download-tsv").addEventListener("click", () => download(true));
  byId("share").addEventListener("click", share);
  byId("mistakes").addEventListener("click", drillMistakes);
  byId("mistakes-again").addEventListener("click", drillMistakes);
  byId("result").addEventListener("click", showResult);
  byId("class-results").addEventListener("click", () => showResults(""));
  byId("tools-open").addEventListener("click", () => openPanel(byId("dictionaries").hidden));
  byId("tools-close").addEventListener("click", () => openPanel(false));
  byId("dictionaries").addEventListener("keydown", (event) => {
    if (event.key === "Escape") openPanel(false);
  });
  // A link pasted into the address bar of the open page changes only its fragment.
  addEventListener("hashchange", () => menuWaits() && offerLink());
  let usable = false;
  subscribe(() => {
    if (menuWaits() === usable) return;
    usable = menuWaits();
    enable(usable);
  });
}

// Open, the panel has the focus; closed, the keys go to the program again.
function openPanel(opening) {
  const panel = byId("dictionaries");
  panel.hidden = !opening;
  byId("tools-open").setAttribute("aria-expanded", String(opening));
  if (opening) panel.focus();
  else focusKeys();
}

function enable(usable) {
  const ids = ["import", "download-slv", "download-tsv", "download-name", "share", "mistakes"];
  for (const id of [...ids, "result", "class-results"]) byId(id).disabled = !usable;
  byId("after-drill").hidden = !(usable && drill.right + drill.wrong);
  byId("mistakes").hidden = byId("mistakes-again").hidden = !(usable && drill.wrong);
  if (usable) listNames();
  if (usable) offerLink();
}

// A link in the page's address, at its load or pasted into it since: a dictionary's is offered,
// pupils' results are shown in the class's table.
function offerLink() {
  if (location.hash.startsWith("#slovnik=")) openLink();
  if (location.hash.startsWith("#vysledek=")) {
    showResults(location.href);
    history.replaceState(null, "", ".");
  }
}

function listNames() {
  const select = byId("download-name");
  const chosen = select.value;
  // Quoted: newer than the minifier's list of the browser's names.
  select["replaceChildren"](
    ...dictionaryNames().map((name) => {
      const option = document.createElement("option");
      option.value = option.textContent = name;
      return option;
    }),
  );
  if (chosen) select.value = chosen;
}

function report(text, refused) {
  const shown = byId("import-report");
  shown.textContent = text;
  shown.classList.toggle("refused", refused);
  // In view, wherever the panel is scrolled to on a short window.
  shown.scrollIntoView({ block: "nearest" });
}

function reading() {
  return Object.fromEntries(Object.entries(READING).map(([name, id]) => [name, byId(id).value]));
}

// Reads the chosen file into records first, so that nothing is written over the named
// dictionary until the learner has said yes to replacing it.
async function importFile() {
  const file = byId("import-file").files[0];
  const name = byId("import-name").value.trim();
  if (!file) return report("Vyberte soubor .slv, .tsv nebo .csv.", true);
  const problem = nameProblem(name);
  if (problem) return report(problem, true);
  const bytes = new Uint8Array(await file.arrayBuffer());
  if (!menuWaits()) return report(NOT_NOW, true);
  const made = importRecords(bytes, !/\.slv$/i.test(file.name), reading());
  if (made.refusal)
    return report("Soubor " + file.name + " nebyl nahrán:\n" + inPageWords(made.refusal), true);
  await keep(name, made.records, "ze souboru");
}

// The records under the name, asking before they replace a dictionary, with what came `from`
// the file or the link.
async function keep(name, records, from, assignment = "") {
  const count = records.length / RECORD_SIZE;
  const existing = recordsOf(name);
  const question = `Slovník ${name} už má ${verbs(existing && existing.length / RECORD_SIZE)}. Nahradit ho ${verbs(count, true)} ${from}?`;
  if (existing && !(await ask(question, "Nahradit", "Ponechat původní")))
    return report("Slovník " + name + " zůstal, jak byl.", false);
  if (!menuWaits()) return report(NOT_NOW, true);
  fileTree().writeFile(name + ".slv", records);
  keepAssignmentKey(name, assignment);
  await saveDictionaries();
  listNames();
  report("Slovník " + name + " je nahrán: " + verbs(count) + ".", false);
}

// The verbs the last drill missed as a dictionary of their own, NAME-chyby, which the next drill
// can name at its prompt.
async function drillMistakes() {
  if (!menuWaits() || !drill.wrong) return;
  openPanel(true);
  const name = drill.name + "-chyby";
  const problem = nameProblem(name);
  if (problem) return report(problem, true);
  const made = importRecords(missedList(), true, { "header": "no-header" });
  if (made.refusal) return report(made.refusal, true);
  await keep(name, made.records, "z chyb");
}

// The last drill's result for the teacher: its counts, the places missed, the list's identity.
async function showResult() {
  const tsv = recordsOf(drill.name) && tsvOf(drill.name);
  if (!tsv || !menuWaits()) return;
  const done = {
    "list": drill.name,
    "tsv": tsv,
    "kind": drill.mixed ? 4 : drill.shown,
    "right": drill.right,
    "wrong": drill.wrong,
    "missed": drill.missed.map((verb) => verb.entry),
    "key": assignmentKeys(drill.name).pop(),
  };
  const site = location.origin + location.pathname;
  (await lazily("results.js"))["showResult"](byId("result-box"), site, done);
}

// The teacher's table, judged against the teacher's own dictionaries, by their TSV.
async function showResults(opened) {
  openPanel(true);
  const lists = dictionaryNames().map((name) => ({
    "name": name,
    "tsv": exportTsv(name + ".slv").tsv,
  }));
  const keys = dictionaryNames().flatMap(assignmentKeys);
  (await lazily("results.js"))["showResults"](byId("class-box"), lists, opened, keys);
}

// The page opened with a link: its dictionary through the same reader, added only when the
// learner says yes; the fragment then leaves the address, so that a reload asks no more.
async function openLink() {
  const link = await linkedDictionary(location.href);
  openPanel(true);
  const made = link.problem ? { refusal: link.problem } : importRecords(link.tsv, true);
  // The first verbs as morvex-dict export writes them.
  const shown = made.refusal
    ? ""
    : new TextDecoder()
        .decode(link.tsv)
        .split("\n", 3)
        .map((line) => line.split("\t")[0])
        .join(", ");
  const question = `Přidat slovník ${link.name} z odkazu: ${verbs(made.records && made.records.length / RECORD_SIZE)} (${shown})?`;
  if (!made.refusal && (await ask(question, "Přidat", "Ne")))
    await keep(link.name, made.records, "z odkazu", link.assignment);
  else
    report(
      "Slovník z odkazu nebyl přidán" + (made.refusal ? ":\n" + made.refusal : "."),
      !!made.refusal,
    );
  history.replaceState(null, "", ".");
}

// Asks in the panel, as text, never markup, with the two answers; resolves with the answer.
function ask(text, yes, no) {
  const question = byId("import-question");
  byId("import-question-text").textContent = text;
  byId("import-replace").textContent = yes;
  byId("import-keep").textContent = no;
  question.hidden = false;
  byId("import").disabled = true;
  return new Promise((answer) => {
    const settle = (yes) => {
      question.hidden = true;
      byId("import").disabled = !menuWaits();
      byId("import-replace").onclick = byId("import-keep").onclick = null;
      answer(yes);
    };
    byId("import-replace").onclick = () => settle(true);
    byId("import-keep").onclick = () => settle(false);
    byId("import-replace").focus();
  });
}

// The dictionary's TSV as morvex-dict export writes it, or null after saying why not.
function tsvOf(name) {
  const exported = exportTsv(name + ".slv");
  if (exported.refusal) report("Slovník " + name + " nelze stáhnout: " + exported.refusal, true);
  return exported.tsv || null;
}

// The link to the chosen dictionary, shown with its copy, share and QR code, or why not. The
// sharing deflates the list, so it is loaded first.
async function share() {
  const name = byId("download-name").value;
  if (!name || !menuWaits()) return;
  byId("sharing").hidden = true;
  const tsv = tsvOf(name);
  if (!tsv) return;
  const sharing = await lazily("share.js").catch(() => null);
  const deflated = sharing && (await sharing["linkDeflate"](tsv).catch(() => null));
  if (!deflated) return report("Sdílení se nepodařilo načíst.", true);
  const linked = (key) =>
    assembleLink(location.origin + location.pathname, name, tsv, deflated, key);
  const made = linked("");
  if (made.refusal) return report("Slovník " + name + " nelze sdílet: " + made.refusal, true);
  // As an assignment, with a new key kept before the link is shown.
  const assigned = async (key) => {
    keepAssignmentKey(name, key);
    await saveDictionaries();
    return linked(key).link;
  };
  sharing["showSharing"](
    byId("sharing"),
    name,
    verbs(recordsOf(name).length / RECORD_SIZE),
    made.link,
    assigned,
  );
}

// The handing over (the link's deflate, copying, the share sheet, the QR code) and the results
// are modules of their own, each fetched the first time it is used, so that a page that never
// shares never loads them. Their addresses are worked out, not written: the minifier would look
// for the files itself.
const modules = {};
function lazily(file) {
  if (!modules[file])
    modules[file] = import(new URL(file, document.baseURI).href).catch((error) => {
      modules[file] = null;
      throw error;
    });
  return modules[file];
}

function download(asTsv) {
  const name = byId("download-name").value;
  if (!name || !menuWaits()) return;
  const bytes = asTsv ? tsvOf(name) : recordsOf(name);
  if (!bytes) return;
  const type = asTsv ? "text/tab-separated-values;charset=utf-8" : "application/octet-stream";
  const link = document.createElement("a");
  link.href = URL.createObjectURL(new Blob([bytes], { type }));
  link.download = name + (asTsv ? ".tsv" : ".slv");
  document.body.appendChild(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(link.href), 0);
}

// morvex-dict's advice names its command line's options; the page's are the controls above.
function inPageWords(text) {
  return text
    .replace(
      /volbou --encoding utf-16le nebo --encoding utf-16be/g,
      "volbou Kódování: UTF-16 LE nebo UTF-16 BE",
    )
    .replace(/volbou --encoding/g, "volbou Kódování")
    .replace(/volbou --separator/g, "volbou Oddělovač");
}
