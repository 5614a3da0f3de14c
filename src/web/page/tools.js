// The dictionary tools in a panel over the page, opened from its button: a dictionary imported
// from a .slv or .tsv file or from a link, or downloaded as either, only while the menu waits
// for its key.
const tools = {
  attach() {
    byId("import-file").addEventListener("change", (event) => {
      const file = event.target.files[0];
      byId("import-chosen").textContent = file ? file.name : "Žádný soubor nevybrán.";
      if (file) byId("import-name").value = suggestedName(file.name);
    });
    byId("import").addEventListener("click", () => this.importFile());
    byId("download-slv").addEventListener("click", () => this.download(false));
    byId("download-tsv").addEventListener("click", () => this.download(true));
    byId("share").addEventListener("click", () => this.share());
    byId("tools-open").addEventListener("click", () => this.open(byId("dictionaries").hidden));
    byId("tools-close").addEventListener("click", () => this.open(false));
    byId("dictionaries").addEventListener("keydown", (event) => {
      if (event.key === "Escape") this.open(false);
    });
  },

  // Open, the panel has the focus; closed, the keys go to the program again.
  open(opening) {
    const panel = byId("dictionaries");
    panel.hidden = !opening;
    byId("tools-open").setAttribute("aria-expanded", String(opening));
    if (opening) panel.focus();
    else keys.focus();
  },

  // Import and download touch the dictionaries only while the menu waits for its key, never
  // under a screen that holds one open.
  enable(menuWaits) {
    const usable = menuWaits && storage.loaded;
    for (const id of ["import", "download-slv", "download-tsv", "download-name", "share"])
      byId(id).disabled = !usable;
    if (usable) this.listNames();
    if (usable && location.hash.startsWith("#slovnik=")) this.openLink();
  },

  listNames() {
    const select = byId("download-name");
    const chosen = select.value;
    // Quoted: newer than the minifier's list of the browser's names.
    select["replaceChildren"](
      ...storage.names().map((name) => {
        const option = document.createElement("option");
        option.value = option.textContent = name;
        return option;
      }),
    );
    if (chosen) select.value = chosen;
  },

  report(text, refused) {
    const report = byId("import-report");
    report.textContent = text;
    report.classList.toggle("refused", refused);
    // In view, wherever the panel is scrolled to on a short window.
    report.scrollIntoView({ block: "nearest" });
  },

  // Reads the chosen file into a dictionary of its own first, so that nothing is written over
  // the named one until the learner has said yes to replacing it.
  async importFile() {
    const file = byId("import-file").files[0];
    const name = byId("import-name").value.trim();
    if (!file) return this.report("Vyberte soubor .slv, .tsv nebo .csv.", true);
    const problem = nameProblem(name);
    if (problem) return this.report(problem, true);
    const bytes = new Uint8Array(await file.arrayBuffer());
    if (!page.menuWaits) return this.report("Slovník lze nahrát, jen když čeká hlavní menu.", true);
    const source = "/tmp/import";
    const read = "/tmp/import.slv";
    FILES.writeFile(source, bytes);
    const isTsv = !/\.slv$/i.test(file.name);
    const refusal = callText("morvex_import", source, read, isTsv ? 1 : 0, ...this.reading());
    FILES.removeFile(source);
    if (refusal)
      return this.report("Soubor " + file.name + " nebyl nahrán:\n" + inPageWords(refusal), true);
    await this.keep(name, read, "ze souboru");
  },

  // The dictionary read into `read` under the name, asking before it replaces one with what came
  // `from` the file or the link.
  async keep(name, read, from) {
    const records = FILES.readFile(read);
    const count = records.length / 52;
    const target = name + ".slv";
    const existing = FILES.readFile(target);
    const question = `Slovník ${name} už má ${verbs(existing && existing.length / 52)}. Nahradit ho ${verbs(count, true)} ${from}?`;
    if (existing && !(await this.ask(question, "Nahradit", "Ponechat původní"))) {
      FILES.removeFile(read);
      return this.report("Slovník " + name + " zůstal, jak byl.", false);
    }
    if (!page.menuWaits) {
      FILES.removeFile(read);
      return this.report("Slovník lze nahrát, jen když čeká hlavní menu.", true);
    }
    FILES.writeFile(target, records);
    FILES.removeFile(read);
    await storage.save();
    this.listNames();
    this.report("Slovník " + name + " je nahrán: " + verbs(count) + ".", false);
  },

  // The page opened with a link: its dictionary through the same reader, added only when the
  // learner says yes; the fragment then leaves the address, so that a reload asks no more.
  async openLink() {
    const link = await linked(location.hash);
    this.open(true);
    const read = "/tmp/import.slv";
    let refusal = link.problem;
    if (!refusal) {
      FILES.writeFile("/tmp/import", link.tsv);
      refusal = callText("morvex_import", "/tmp/import", read, 1, -1, 0, -1, -1);
      FILES.removeFile("/tmp/import");
    }
    const count = refusal ? 0 : FILES.readFile(read).length / 52;
    // The first verbs as morvex-dict export writes them.
    const shown = new TextDecoder()
      .decode(link.tsv)
      .split("\n", 3)
      .map((line) => line.split("\t")[0])
      .join(", ");
    if (
      !refusal &&
      (await this.ask(
        `Přidat slovník ${link.name} z odkazu: ${verbs(count)} (${shown})?`,
        "Přidat",
        "Ne",
      ))
    )
      await this.keep(link.name, read, "z odkazu");
    else {
      FILES.removeFile(read);
      this.report("Slovník z odkazu nebyl přidán" + (refusal ? ":\n" + refusal : "."), !!refusal);
    }
    history.replaceState(null, "", ".");
  },

  // The reading the learner chose: encoding, separator, HTML, header row (-1 the content's choice).
  reading() {
    return ["import-encoding", "import-separator", "import-html", "import-header"].map((id) =>
      Number(byId(id).value),
    );
  },

  // Asks in the panel, as text, never markup, with the two answers; resolves with the answer.
  ask(text, yes, no) {
    const question = byId("import-question");
    byId("import-question-text").textContent = text;
    byId("import-replace").textContent = yes;
    byId("import-keep").textContent = no;
    question.hidden = false;
    byId("import").disabled = true;
    return new Promise((answer) => {
      const settle = (yes) => {
        question.hidden = true;
        byId("import").disabled = !page.menuWaits;
        byId("import-replace").onclick = byId("import-keep").onclick = null;
        answer(yes);
      };
      byId("import-replace").onclick = () => settle(true);
      byId("import-keep").onclick = () => settle(false);
      byId("import-replace").focus();
    });
  },

  // The dictionary's TSV as morvex-dict export writes it, or null after saying why not.
  tsvOf(name) {
    const target = "/tmp/export.tsv";
    const refusal = callText("morvex_export_tsv", name + ".slv", target);
    if (refusal) return this.report("Slovník " + name + " nelze stáhnout: " + refusal, true);
    const bytes = FILES.readFile(target);
    FILES.removeFile(target);
    return bytes;
  },

  // The link to the chosen dictionary, shown with its copy, share and QR code, or why not.
  async share() {
    const name = byId("download-name").value;
    if (!name || !page.menuWaits) return;
    byId("sharing").hidden = true;
    const tsv = this.tsvOf(name);
    if (!tsv) return;
    const made = await dictionaryLink(name, tsv);
    if (made.problem)
      return this.report("Slovník " + name + " nelze sdílet: " + made.problem, true);
    try {
      await sharingLoaded();
    } catch {
      return this.report(
        "Sdílení se nepodařilo načíst; odkaz na slovník " + name + ":\n" + made.link,
        true,
      );
    }
    window["morvexShare"](
      byId("sharing"),
      name,
      verbs(FILES.readFile(name + ".slv").length / 52),
      made.link,
    );
  },

  download(asTsv) {
    const name = byId("download-name").value;
    if (!name || !page.menuWaits) return;
    const bytes = asTsv ? this.tsvOf(name) : FILES.readFile(name + ".slv");
    if (!bytes) return;
    const type = asTsv ? "text/tab-separated-values;charset=utf-8" : "application/octet-stream";
    const link = document.createElement("a");
    link.href = URL.createObjectURL(new Blob([bytes], { type }));
    link.download = name + (asTsv ? ".tsv" : ".slv");
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(link.href), 0);
  },
};

// The handing over (copying, the share sheet, the QR code and its encoder) is a file of its own,
// fetched the first time a dictionary is shared, so that a page that never shares never loads it.
let sharing = null;
function sharingLoaded() {
  if (sharing) return sharing;
  sharing = new Promise((loaded, failed) => {
    const script = document.createElement("script");
    script.src = "share.js";
    script.onload = loaded;
    script.onerror = () => {
      sharing = null;
      failed();
    };
    document.head.appendChild(script);
  });
  return sharing;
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
