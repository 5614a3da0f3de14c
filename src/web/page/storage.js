// The learner's dictionaries in the browser: the page's file layer (web_files.js) keeps the
// dictionary folder in IndexedDB; this loads it, makes the starter dictionary on the first
// visit, and saves what the program changed.
const DICTIONARIES = "/slovniky";
// Marks a storage that has had its starter dictionary, so that it is never copied in again.
const STARTER_MARK = DICTIONARIES + "/.starter";
const STARTER_SOURCE = "/tmp/TuLo.tsv";

const storage = {
  // Saves what changed since the last save; resolves when it is written.
  save() {
    return FILES.save().catch(() => page.message("Slovníky se nepodařilo uložit v prohlížeči."));
  },

  // Whether the dictionaries are in, and the promise of it.
  loaded: false,
  ready: null,

  // The learner's dictionaries from the browser's storage, and on the first visit the starter
  // dictionary's text. The menu is shown meanwhile: only its keys wait for them.
  load() {
    this.ready = owner
      .claim()
      .then(() => FILES.keep(DICTIONARIES))
      .catch(() => page.message("Uložené slovníky se nepodařilo načíst."))
      .then(() => {
        if (FILES.exists(STARTER_MARK)) return;
        return fetch("TuLo.tsv")
          .then((response) => (response.ok ? response.arrayBuffer() : null))
          .then((bytes) => bytes && FILES.writeFile(STARTER_SOURCE, bytes));
      })
      .catch(() => page.message("Výchozí slovník TuLo se nepodařilo stáhnout."));
    FILES.cwd = DICTIONARIES;
    if (navigator.storage && navigator.storage.persist) navigator.storage.persist();
  },

  // Once the program runs, and the dictionaries are in: the starter made, and the keys let through.
  start() {
    this.ready.then(() => {
      this.installStarter();
      this.loaded = true;
      keys.deliver();
      page.setWaiting(page.waitingForKey);
    });
  },

  // On the first visit the starter dictionary is made from its text, once.
  installStarter() {
    if (!FILES.exists(STARTER_SOURCE)) return;
    if (!FILES.exists("TuLo.slv")) {
      const refusal = callText("morvex_import", STARTER_SOURCE, "TuLo.slv", 1, -1, 0, -1, -1);
      if (refusal) page.message("Výchozí slovník TuLo nelze vytvořit: " + refusal);
    }
    FILES.writeFile(STARTER_MARK, new Uint8Array(0));
    FILES.removeFile(STARTER_SOURCE);
  },

  names() {
    return FILES.fileNames(DICTIONARIES)
      .filter((name) => name.endsWith(".slv"))
      .map((name) => name.slice(0, -4))
      .sort();
  },
};

// Calls one of the program's exported functions that answers with a text. Not through ccall:
// while the program waits, ccall would take any call for one that suspends.
function callText(name, ...args) {
  const stack = stackSave();
  try {
    const values = args.map((value) =>
      typeof value === "string" ? allocateUTF8OnStack(value) : value,
    );
    return UTF8ToString(Module["_" + name](...values));
  } finally {
    stackRestore(stack);
  }
}
