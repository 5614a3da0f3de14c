// What the page knows of the program and of itself, in one place: the program tells it what it
// does (program_events.js), the page's parts what they see; the others read it here and are told
// of each change, so that none of them reaches into another.
export const state = {
  // The program waits in its main menu (as it said), and waits for a key (the page's queue); the
  // key it reads next acts alone (a menu's, a pause's) rather than editing a line.
  atMenu: false,
  waitingForKey: false,
  singleKey: false,
  dictionaryOpen: false,
  // The drill begun last: its dictionary's path and whether its forms are mixed.
  drill: null,
  // A drill's question as the program asked it: the entry's four forms in the grid's order, the
  // one shown, the one being typed and the entry's place from 1; then its verdict, true when right.
  question: null,
  verdict: null,
  // The dictionaries are in from the browser's storage; another tab has them (took them over, or
  // had them first).
  loaded: false,
  lost: false,
  // The run's ending status, once it has ended.
  ended: null,
  frames: 0,
  waits: 0,
};

const listeners = [];

export function subscribe(listener) {
  listeners.push(listener);
}

export function update(changes) {
  Object.assign(state, changes);
  for (const listener of listeners) listener(changes);
}

// The main menu of a run still going waits for its key: the only time the page touches the
// dictionaries itself. A dictionary the last screen left open there (the listing's) is not in
// use: the next screen opens its own afresh.
export function menuWaits() {
  const waiting = state.atMenu && state.waitingForKey && state.ended === null;
  return waiting && state.loaded && !state.lost;
}
