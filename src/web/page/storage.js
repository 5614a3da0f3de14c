// The learner's dictionaries in the browser: the folder the program's files keep (file_store.js)
// loaded once this tab owns it, the starter dictionary made on the first visit, and what the
// program changed saved.
import { importRecords } from "./dictionary_codec.js";
import { keepFolder, save } from "./file_store.js";
import { showMessage } from "./messages.js";
import { owner } from "./owner.js";
import { update } from "./page_state.js";
import { fileTree } from "./program.js";

const DICTIONARIES = "/slovniky";
// Marks a storage that has had its starter dictionary, so that it is never copied in again.
const STARTER_MARK = DICTIONARIES + "/.starter";
const STARTER = "TuLo";

// The promise of the dictionaries, and on the first visit of the starter's text.
let ready = null;

// Saves what changed since the last save; resolves when it is written.
export function saveDictionaries() {
  return save().catch(() => showMessage("Slovníky se nepodařilo uložit v prohlížeči."));
}

// The learner's dictionaries from the browser's storage, and on the first visit the starter
// dictionary's text. The menu is shown meanwhile: only its keys wait for them.
export function loadDictionaries() {
  const tree = fileTree();
  ready = owner
    .claim()
    .then(() => keepFolder(DICTIONARIES))
    .catch(() => showMessage("Uložené slovníky se nepodařilo načíst."))
    .then(() => {
      if (tree.exists(STARTER_MARK)) return null;
      return fetch(STARTER + ".tsv").then((response) =>
        response.ok ? response.arrayBuffer() : null,
      );
    })
    .catch(() => showMessage("Výchozí slovník TuLo se nepodařilo stáhnout."));
  tree.cwd = DICTIONARIES;
  if (navigator.storage && navigator.storage.persist) navigator.storage.persist();
}

// Once the program runs, and the dictionaries are in: the starter made, and the keys let through.
export function startDictionaries() {
  ready.then((starter) => {
    if (starter) installStarter(new Uint8Array(starter));
    update({ loaded: true });
  });
}

// On the first visit the starter dictionary is made from its text, once.
function installStarter(tsv) {
  const tree = fileTree();
  if (!tree.exists(STARTER + ".slv")) {
    const made = importRecords(tsv, true);
    if (made.refusal) showMessage("Výchozí slovník TuLo nelze vytvořit: " + made.refusal);
    else tree.writeFile(STARTER + ".slv", made.records);
  }
  tree.writeFile(STARTER_MARK, new Uint8Array(0));
}

export function dictionaryNames() {
  return fileTree()
    .fileNames(DICTIONARIES)
    .filter((name) => name.endsWith(".slv"))
    .map((name) => name.slice(0, -4))
    .sort();
}
