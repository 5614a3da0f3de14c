// The screen laid out in the visible part of the window: the whole of it where its cells can be
// read, magnified around the cursor where they cannot, panned by a drag; the key bar, the drill's
// caption and the turn hint of a phone, and the dictionaries' button beside the screen.
import { byId } from "./dom.js";
import { attachCaption } from "./drill_caption.js";
import { raster } from "./screen_raster.js";
import {
  SCREEN_HEIGHT,
  SCREEN_WIDTH,
  clampAxis,
  followedPlace,
  keyboardShown,
  screenHeightAt,
  screenLayout,
} from "./screen_geometry.js";

// A pointer that moves further than this (CSS pixels) pans the magnified view instead of tapping.
const DRAG_THRESHOLD = 8;

const ratio = () => devicePixelRatio || 1;

export const fit = {
  magnified: false,
  // The canvas's place in the frame and its size, and the frame's room, in CSS pixels.
  left: 0,
  top: 0,
  canvasWidth: 0,
  canvasHeight: 0,
  areaWidth: 0,
  areaHeight: 0,
  // The tallest visible height seen at each width, which with the screen's size tells an
  // on-screen keyboard.
  tallest: new Map(),

  attach() {
    this.canvas = byId("screen");
    this.frame = byId("frame");
    this.coarse = window.matchMedia("(pointer: coarse)");
    attachCaption();
    // Laid out first, while the page's layout is still the one the browser has worked out: reading
    // it later would make the browser work it out anew while the program still loads.
    this.layOut();
    const refit = () => this.layOut();
    addEventListener("resize", refit);
    // Quoted: newer than the minifier's list of the browser's names.
    const viewport = window["visualViewport"];
    if (viewport) {
      viewport.addEventListener("resize", refit);
      viewport.addEventListener("scroll", refit);
    }
    const observer = new window["ResizeObserver"](refit);
    observer.observe(document.documentElement);
    // The caption's lines take from the screen's room.
    observer.observe(byId("caption"));
    this.coarse.addEventListener("change", refit);
    this.attachPanning();
  },

  // The part of the window the learner sees, in the page's CSS pixels: the visual viewport, which
  // an on-screen keyboard shrinks, unless the learner has zoomed in by hand.
  visibleArea() {
    const viewport = window["visualViewport"];
    if (!viewport || viewport["scale"] > 1.01)
      return { left: 0, top: 0, width: innerWidth, height: innerHeight };
    return {
      left: viewport["offsetLeft"],
      top: viewport["offsetTop"],
      width: viewport["width"],
      height: viewport["height"],
    };
  },

  keyboardUp(area) {
    const width = Math.round(area.width);
    const tallest = Math.max(this.tallest.get(width) || 0, area.height);
    this.tallest.set(width, tallest);
    const typing = document.activeElement === byId("keys");
    const screenHeight = screenHeightAt(area.width, window.screen);
    return this.coarse.matches && typing && keyboardShown(area.height, tallest, screenHeight);
  },

  // Lays the view out anew for the visible area.
  layOut() {
    const area = this.visibleArea();
    const keyboard = this.keyboardUp(area);
    const keybar = byId("keybar");
    keybar.hidden = !keyboard;
    // The frame is the visible part of the window, which an on-screen keyboard shrinks; all else
    // stands over it (morvex.css), so nothing moves the screen.
    const frame = this.frame.style;
    frame.left = area.left + "px";
    frame.top = area.top + "px";
    frame.width = area.width + "px";
    frame.height = area.height + "px";
    this.areaWidth = area.width;
    this.areaHeight = area.height - (keyboard ? keybar.offsetHeight : 0);
    const layout = screenLayout(this.areaWidth, this.areaHeight, ratio(), {
      touch: this.coarse.matches,
      keyboard,
    });
    // Typing magnified, the learner sees little of the grid: the caption says what it asks.
    const typingMagnified = keyboard && layout.magnified;
    this.areaHeight -= this.placeCaption(typingMagnified, keybar.offsetHeight);
    this.resize(layout.scale);
    this.magnified = layout.magnified;
    this.frame.classList.toggle("magnified", layout.magnified);
    if (layout.magnified) this.followCursor();
    else
      this.moveTo(
        (this.areaWidth - this.canvasWidth) / 2,
        (this.areaHeight - this.canvasHeight) / 2,
      );
    this.placeHint(layout.turnHint);
    // Where the button stands is the browser's to work out: asked when it has, for the next paint.
    requestAnimationFrame(() => this.placeToolsButton(typingMagnified));
    // Hidden until placed (morvex.css), so that the page never shifts as it starts.
    this.canvas.classList.add("placed");
  },

  resize(scale) {
    const width = Math.round(SCREEN_WIDTH * scale);
    const height = Math.round(SCREEN_HEIGHT * scale);
    this.canvasWidth = width / ratio();
    this.canvasHeight = height / ratio();
    this.canvas.style.width = this.canvasWidth + "px";
    this.canvas.style.height = this.canvasHeight + "px";
    raster.resize(width, height);
  },

  // On whole device pixels, so that the browser does not resample the canvas once more.
  moveTo(left, top) {
    this.left = Math.round(left * ratio()) / ratio();
    this.top = Math.round(top * ratio()) / ratio();
    this.canvas.style.transform = `translate(${this.left}px, ${this.top}px)`;
  },

  panTo(left, top) {
    this.moveTo(
      clampAxis(left, this.canvasWidth, this.areaWidth),
      clampAxis(top, this.canvasHeight, this.areaHeight),
    );
  },

  // Pans the least that brings the cursor's cell and the cells around it into view.
  followCursor() {
    if (!this.magnified) return;
    const place = followedPlace(
      { left: this.left, top: this.top },
      { width: this.canvasWidth, height: this.canvasHeight },
      { width: this.areaWidth, height: this.areaHeight },
      raster.shownCursor(),
    );
    this.moveTo(place.left, place.top);
  },

  // The learner pans the magnified view by dragging it; a touch that stays put is a tap, which
  // brings the keyboard (keys.js).
  attachPanning() {
    let drag = null;
    this.frame.addEventListener("pointerdown", (event) => {
      if (event.target.closest("#keybar")) return;
      drag = { x: event.clientX, y: event.clientY, left: this.left, top: this.top, moved: false };
    });
    this.frame.addEventListener("pointermove", (event) => {
      if (!drag || !this.magnified) return;
      const dx = event.clientX - drag.x;
      const dy = event.clientY - drag.y;
      if (!drag.moved && Math.hypot(dx, dy) < DRAG_THRESHOLD) return;
      drag.moved = true;
      this.panTo(drag.left + dx, drag.top + dy);
    });
    const end = () => (drag = null);
    this.frame.addEventListener("pointerup", end);
    this.frame.addEventListener("pointercancel", end);
  },

  // Above the key bar; answers the height it takes, none where hidden or empty.
  placeCaption(shown, bottom) {
    const caption = byId("caption");
    caption.hidden = !shown;
    caption.style.bottom = bottom + "px";
    return caption.offsetHeight;
  },

  // Under the screen, while a phone is held upright and the whole screen is small.
  placeHint(show) {
    const hint = byId("turn-hint");
    hint.hidden = !show;
    if (show) hint.style.top = this.top + this.canvasHeight + "px";
  },

  // The dictionaries' button stands in the window's top right corner, beside the screen where
  // there is room, faint over it where there is none, and away while the learner types magnified.
  placeToolsButton(typingMagnified) {
    const button = byId("tools-open");
    button.hidden = typingMagnified;
    if (typingMagnified) return;
    const box = button.getBoundingClientRect();
    const area = this.frame.getBoundingClientRect();
    const right = area.left + this.left + this.canvasWidth;
    const top = area.top + this.top;
    const overlaps = box.left < right && box.bottom > top;
    button.classList.toggle("over-screen", overlaps);
  },
};
