// The PC speaker on Web Audio: a square wave whose every change is scheduled on the audio clock,
// so each note lasts exactly its time, and the program's waits paced by that clock.
export const speaker = {
  context: null,
  oscillator: null,
  // The audio time the tones have been scheduled up to: where the next change of the tone goes,
  // whether or not the page has got there yet, so that every note lasts exactly its time.
  cursor: 0,
  // A run of tones starts this far ahead, as on the sound card, so that its first note is whole.
  LEAD: 0.03,
  // A wait ends this much before its audio time, so that the next change is scheduled in time
  // even when the page's timers run late on a busy machine.
  AHEAD: 0.05,
  VOLUME: 0.15,

  // Browsers start audio only from a gesture: the first key or touch.
  start() {
    if (!this.context) {
      const Context = window.AudioContext || window["webkitAudioContext"];
      if (!Context) return;
      this.context = new Context({ latencyHint: "interactive" });
      this.gain = this.context.createGain();
      this.gain.gain.value = this.VOLUME;
      this.gain.connect(this.context.destination);
    }
    if (this.context.state === "suspended") this.context.resume();
  },

  running() {
    return this.context !== null && this.context.state === "running";
  },

  toneOn(hertz) {
    if (!this.running()) return;
    const now = this.context.currentTime;
    if (!this.oscillator && this.cursor < now) this.cursor = now + this.LEAD;
    if (this.oscillator) this.oscillator.stop(this.cursor);
    const oscillator = this.context.createOscillator();
    oscillator.type = "square";
    oscillator.frequency.value = hertz;
    oscillator.connect(this.gain);
    oscillator.start(this.cursor);
    this.oscillator = oscillator;
  },

  toneOff() {
    if (!this.oscillator) return;
    this.oscillator.stop(this.running() ? this.cursor : 0);
    this.oscillator = null;
  },

  // Without audio the pauses are kept all the same, by the page's clock.
  async wait(milliseconds) {
    if (!this.running()) {
      const end = performance.now() + milliseconds;
      while (performance.now() < end)
        await new Promise((resume) => setTimeout(resume, end - performance.now()));
      return;
    }
    const context = this.context;
    if (!this.oscillator) this.cursor = Math.max(this.cursor, context.currentTime);
    const end = (this.cursor += milliseconds / 1000);
    while (this.running() && context.currentTime < end - this.AHEAD) {
      const left = (end - this.AHEAD - context.currentTime) * 1000;
      await new Promise((resume) => setTimeout(resume, Math.max(1, left)));
    }
  },

  // Character 7 on the screen: a short beep beside whatever the speaker plays.
  bell() {
    if (!this.running()) return;
    const at = this.context.currentTime;
    const beep = this.context.createOscillator();
    beep.type = "square";
    beep.frequency.value = 800;
    beep.connect(this.gain);
    beep.start(at);
    beep.stop(at + 0.1);
  },
};
