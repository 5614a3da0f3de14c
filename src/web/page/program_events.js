// What the program tells the page as it runs (web_program_events.cpp calls these), kept in the
// page's state: where it waits and for what key, whether a dictionary is open, a drill's question
// and verdict.
import { state, update } from "./page_state.js";

export const programEvents = {
  menuWaits(waiting) {
    update(waiting ? { atMenu: true, question: null, verdict: null } : { atMenu: false });
  },

  dictionaryOpen(open) {
    update({ dictionaryOpen: !!open });
  },

  drillStarted(path, mixed) {
    update({ drill: { path, mixed: !!mixed } });
  },

  question(forms, shown, entry) {
    update({ question: { forms, shown, typing: null, entry }, verdict: null });
  },

  answerField(form) {
    update({ question: Object.assign({}, state.question, { typing: form }) });
  },

  verdict(right) {
    update({ verdict: !!right });
  },

  keyWanted(single) {
    update({ singleKey: !!single });
  },
};
