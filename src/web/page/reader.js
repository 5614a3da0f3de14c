// What a screen reader hears: each frame's rows as words, without the logo and the box lines,
// said once and in the screen's order through one live region. A new screen is read top to
// bottom; after that only what changed, except the letters being typed, which the reader echoes
// itself; a drill's question says which form is shown and which is to be typed, again at each
// Enter; a verdict comes before the right forms; the end of the run is said too.
const BOX_LINES = /[─-╿]/g;
// The title banner: rows of line art and the spaced name under it.
const BANNER_ROW = /^[\s_|\\/().0-9]*$|^\s*M O R V E X\s*$/;
const VERDICTS = /^\s*(DOBŘE|ŠPATNĚ\s*!!!)\s*$/;

// The keys that edit the line being typed: any character, Backspace, Esc and Ctrl+A/D/F/S.
const EDITING_KEYS = new Set([8, 27, 1, 4, 6, 19]);

const reader = {
  // The rows as last heard, as words.
  heard: Array(ROWS).fill(""),
  // Whether the program took keys since the last frame, and every one of them only edited a line.
  taken: 0,
  editing: true,
  // The form a drill's question shows: its column in the grid and its text.
  shown: null,
  // Alternates so that a sentence said twice in a row is said again.
  flip: false,

  keyTaken(key) {
    ++this.taken;
    const character = key < 256 && key >= 32;
    this.editing = this.editing && (character || EDITING_KEYS.has(key));
  },

  // A row as words: the box lines gone, a table row's cells joined by commas, the banner silent.
  words(text) {
    if (BANNER_ROW.test(text)) return "";
    if (text.includes("║"))
      return this.cells(text)
        .filter((cell) => cell !== "")
        .join(", ");
    return text.replace(BOX_LINES, " ").replace(/\s+/g, " ").trim();
  },

  cells(text) {
    return text
      .split("║")
      .slice(1, -1)
      .map((cell) => cell.trim());
  },

  say(text) {
    if (text === "") return;
    this.flip = !this.flip;
    byId("spoken").textContent = text + (this.flip ? "" : "\u00a0");
  },

  // Called with each frame's rows and the cursor, once the view has drawn it; the rows as words.
  frame(rows, column, row) {
    const words = rows.map((text) => this.words(text));
    this.announce(words, rows, column, row);
    return words;
  },

  announce(words, rows, column, row) {
    const changed = [];
    for (let index = 0; index < ROWS; ++index)
      if (words[index] !== this.heard[index]) changed.push(index);
    const editing = this.taken > 0 && this.editing;
    this.taken = 0;
    this.editing = true;
    this.heard = words;
    const question = this.question(rows, column, row);
    // Letters being typed: the screen reader echoes the keys itself.
    if (editing && changed.every((index) => index === row - 1)) return;
    // The question says what the grid's titles and answers would.
    const grid = (index) => question && index >= row - 4 && index <= row - 1;
    const said = changed.filter((index) => words[index] !== "" && !grid(index));
    const verdict = said.find((index) => VERDICTS.test(words[index]));
    const texts = said.map((index) => words[index]);
    if (verdict !== undefined) {
      const table = (index) => index > verdict && index <= verdict + 6;
      const right = /ŠPATNĚ/.test(words[verdict]) ? this.rightForms(rows, verdict) : null;
      texts.splice(
        0,
        texts.length,
        words[verdict].replace(/\s*!!!$/, "") + ".",
        ...(right ? [right] : []),
        ...said
          .filter((index) => index !== verdict && !(right && table(index)))
          .map((index) => words[index]),
      );
    }
    if (question) texts.push(question);
    this.say(texts.join("\n"));
  },

  // The table of the right forms under a wrong answer's verdict, as words.
  rightForms(rows, verdict) {
    const names = this.cells(rows[verdict + 2] || "");
    const forms = this.cells(rows[verdict + 5] || "");
    if (names.length !== 4 || forms.length !== 4) return null;
    return "Správně: " + names.map((name, index) => `${name} ${forms[index]}`).join(", ") + ".";
  },

  // In a drill's answer grid, the form shown and the one to type where the cursor stands: the
  // grid's title row names the columns, the row under the line below it holds the answers.
  question(rows, column, row) {
    const answers = rows[row - 1];
    const titles = rows[row - 4];
    const isGrid = answers && titles && answers.startsWith("     ║") && rows[row - 2].includes("╬");
    if (!isGrid) return (this.shown = null);
    const names = this.cells(titles);
    const given = this.cells(answers);
    const typing = Math.min(3, Math.max(0, Math.floor((column - 7) / 16)));
    const filled = given.filter((text) => text !== "").length;
    // A question starts with the one form it shows.
    if (filled === 1) this.shown = given.findIndex((text) => text !== "");
    if (this.shown === null || names.length !== 4) return null;
    return `${names[this.shown]}: ${given[this.shown]}. Napište ${names[typing]}.`;
  },
};
