// What a screen reader hears: each frame's rows as words, without the logo and the box lines,
// said once and in the screen's order through one live region. A new screen is read top to
// bottom; after that only what changed, except the letters being typed, which the reader echoes
// itself. A drill's question, as the program asked it, says which form is shown and which is to
// be typed, again at each Enter; its verdict comes before the right forms. The end of the run is
// said by the focus on "Spustit znovu" (page.js), first, rather than queued behind it here.
import { byId } from "./dom.js";
import { state } from "./page_state.js";
import { ROWS } from "./screen_geometry.js";

const BOX_LINES = /[─-╿]/g;
// The title banner: rows of line art and the spaced name under it.
const BANNER_ROW = /^[\s_|\\/().0-9]*$|^\s*M O R V E X\s*$/;
// The forms as the answer grid's titles name them, in its order.
const FORM_TITLES = ["Base form", "česky", "past simple", "past participle"];
// The keys that edit the line being typed: any character, Backspace, Esc and Ctrl+A/D/F/S.
const EDITING_KEYS = new Set([8, 27, 1, 4, 6, 19]);

// A table row's cells, between its frame characters.
function tableCells(text) {
  return text
    .split("║")
    .slice(1, -1)
    .map((cell) => cell.trim());
}

// A row as words: the box lines gone, a table row's cells joined by commas, the banner silent.
export function rowWords(text) {
  if (BANNER_ROW.test(text)) return "";
  if (text.includes("║"))
    return tableCells(text)
      .filter((cell) => cell !== "")
      .join(", ");
  return text.replace(BOX_LINES, " ").replace(/\s+/g, " ").trim();
}

// What the question being answered asks, or null.
function questionWords(question) {
  if (!question || question.typing === null) return null;
  const shown = question.shown;
  return `${FORM_TITLES[shown]}: ${question.forms[shown]}. Napište ${FORM_TITLES[question.typing]}.`;
}

function rightForms(question) {
  const forms = question.forms.map((form, index) => `${FORM_TITLES[index]} ${form}`);
  return "Správně: " + forms.join(", ") + ".";
}

// What is said of a frame, from the rows as last heard and now (`rows` as shown, `words` as
// words), the cursor's row, whether the keys since the last frame only edited a line, and what
// the program told of the drill: its question, its verdict and whether that has been told.
export function frameSpeech({ heard, rows, words, row, editing, question, verdict, told }) {
  const changed = [];
  for (let index = 0; index < words.length; ++index)
    if (words[index] !== heard[index]) changed.push(index);
  // Letters being typed: the screen reader echoes the keys itself.
  if (editing && changed.every((index) => index === row - 1)) return { text: "", told: false };
  const asking = verdict === null ? questionWords(question) : null;
  // The question says what the grid's titles and answers above the cursor would.
  const grid = (index) => asking && index >= row - 4 && index <= row - 1;
  const said = changed.filter((index) => words[index] !== "" && !grid(index));
  if (verdict !== null && !told && said.length > 0) {
    // The verdict's own row is the first that changes after the answers; the table of the right
    // forms under a wrong one is said as the forms.
    const rest = said.slice(1).filter((index) => verdict || !rows[index].includes("║"));
    const texts = [verdict ? "DOBŘE." : "ŠPATNĚ.", ...(verdict ? [] : [rightForms(question)])];
    return { text: [...texts, ...rest.map((index) => words[index])].join("\n"), told: true };
  }
  const texts = said.map((index) => words[index]);
  if (asking) texts.push(asking);
  return { text: texts.join("\n"), told: false };
}

export const reader = {
  // The rows as last heard, as words.
  heard: Array(ROWS).fill(""),
  // Whether the program took keys since the last frame, and every one of them only edited a line.
  taken: 0,
  editing: true,
  // The question whose verdict has been told.
  toldFor: null,
  // Alternates so that a sentence said twice in a row is said again.
  flip: false,

  keyTaken(key) {
    ++this.taken;
    const character = key < 256 && key >= 32;
    this.editing = this.editing && (character || EDITING_KEYS.has(key));
  },

  say(text) {
    if (text === "") return;
    this.flip = !this.flip;
    byId("spoken").textContent = text + (this.flip ? "" : "\u00a0");
  },

  // Called with each frame's rows and the cursor's row, once the view has drawn it; answers the
  // rows as words.
  frame(rows, row) {
    const words = rows.map(rowWords);
    const question = state.question;
    const speech = frameSpeech({
      heard: this.heard,
      rows,
      words,
      row,
      editing: this.taken > 0 && this.editing,
      question,
      verdict: state.verdict,
      told: this.toldFor === question,
    });
    if (speech.told) this.toldFor = question;
    this.taken = 0;
    this.editing = true;
    this.heard = words;
    this.say(speech.text);
    return words;
  },
};
