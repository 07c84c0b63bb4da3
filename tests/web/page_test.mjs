// SPDX-License-Identifier: MIT
// page_test.mjs -- the game's web page in headless Chromium, played with keys over the DevTools
// protocol: the picture states against tests/reference/, walking and turning, key repeat,
// sound, the pause while the page is hidden or unfocused, resizing, and Escape
//
// Usage: node page_test.mjs SITE_DIR REFERENCE_DIR [FAILURE_DIR]
//
// Most cases step the game's clock themselves (the page's Module.wobblerTicks): a key goes
// down, the clock moves on by exactly the milliseconds it is held, the game runs a pass, the key
// comes up. The hero then walks exactly as far as the picture test sets him, and each picture
// is held against its reference with the picture test's rule (a pixel differs when a channel is
// more than 16 levels off; at most 786 may). The cases on the real clock measure what depends on
// it: one update step per elapsed millisecond, and the key repeat's delay and interval.
// Everything waits for an event (a console line, an animation frame, a page state), never for
// a fixed time.
import fs from 'node:fs';
import path from 'node:path';
import {Browser, Page, serve, readPng, writePng, differingPixels} from './devtools.mjs';

const [siteDir, referenceDir, failureDir = '.'] = process.argv.slice(2);
if (!siteDir || !referenceDir) {
  console.error('usage: node page_test.mjs SITE_DIR REFERENCE_DIR [FAILURE_DIR]');
  process.exit(2);
}

const frameWidth = 1024, frameHeight = 768;
const pixelTolerance = 16, pixelBudget = Math.floor(frameWidth * frameHeight / 1000);
// Generous bounds for what only a broken page would take this long for, on 2 busy cores.
const loadMs = 120000, eventMs = 60000;

// The game's own numbers: how far a step turns and walks the hero, and the key repeat.
const turnStep = Math.fround(0.2), walkStep = Math.fround(0.01);
const repeatDelay = 100, repeatInterval = 30;

const keys = {
  up: {key: 'ArrowUp', code: 'ArrowUp', windowsVirtualKeyCode: 38},
  down: {key: 'ArrowDown', code: 'ArrowDown', windowsVirtualKeyCode: 40},
  left: {key: 'ArrowLeft', code: 'ArrowLeft', windowsVirtualKeyCode: 37},
  right: {key: 'ArrowRight', code: 'ArrowRight', windowsVirtualKeyCode: 39},
  escape: {key: 'Escape', code: 'Escape', windowsVirtualKeyCode: 27},
};
for (const letter of 'eiptu')
  keys[letter] = {key: letter, code: 'Key' + letter.toUpperCase(),
                  windowsVirtualKeyCode: letter.toUpperCase().charCodeAt(0), text: letter};

// ------------------------------------------------------------------ the page

// What runs in the page before the game: the clock the test steps (unless real), and a mark on
// the console for every sound that starts playing.
function prelude(steppedClock) {
  return `
    window.wobblerTest = {clock: 0, sounds: []};
    window.Module = window.Module || {};
    ${steppedClock ? 'window.Module.wobblerTicks = () => window.wobblerTest.clock;' : ''}
    (() => {
      const start = AudioBufferSourceNode.prototype.start;
      AudioBufferSourceNode.prototype.start = function (...args) {
        console.log('wobbler-test: sound ' + performance.now().toFixed(1) + ' ' +
                    this.context.state + ' ' + this.loop + ' ' + this.buffer.duration.toFixed(3));
        return start.apply(this, args);
      };
      // When a sound is to stop, in seconds from now (0: at once).
      const stop = AudioScheduledSourceNode.prototype.stop;
      AudioScheduledSourceNode.prototype.stop = function (when) {
        const after = when === undefined ? 0 : Math.max(0, when - this.context.currentTime);
        console.log('wobbler-test: stop ' + after.toFixed(3));
        return stop.apply(this, arguments);
      };
    })();
    // Two animation frames: the game has run at least one whole pass since this was asked.
    window.wobblerTest.passes = () => new Promise((done) =>
        requestAnimationFrame(() => requestAnimationFrame(() => done())));
  `;
}

class Game {
  constructor(browser, page) {
    this.browser = browser;
    this.page = page;
    this.lines = [];  // every console line, with the time it came
    this.errors = [];
    this.hero = {x: -3, y: -3, rotZ: 0};
    page.onEvent = (m) => {
      if (m.method === 'Runtime.consoleAPICalled') {
        const text = m.params.args.map((a) => a.value ?? a.description ?? '').join(' ');
        this.lines.push({text, type: m.params.type, at: m.params.timestamp});
      } else if (m.method === 'Runtime.exceptionThrown') {
        this.errors.push(m.params.exceptionDetails.exception?.description ||
                         m.params.exceptionDetails.text);
      }
    };
  }

  static async start(browser, site, {steppedClock = true, width = frameWidth, height = frameHeight} = {}) {
    const page = await Page.open(browser);
    const game = new Game(browser, page);
    await page.send('Runtime.enable');
    await page.send('Page.enable');
    await page.send('Emulation.setDeviceMetricsOverride',
                    {width, height, deviceScaleFactor: 1, mobile: false});
    await page.send('Page.addScriptToEvaluateOnNewDocument', {source: prelude(steppedClock)});
    await page.send('Page.navigate', {url: site.url});
    await game.until('the game\'s start (its tenth model loaded)', () =>
        game.lines.filter((l) => l.text === 'DEBUG').length >= 10, loadMs);
    await game.passes();
    game.check();
    return game;
  }

  async close() {
    await this.browser.send('Target.closeTarget', {targetId: this.page.targetId});
    this.page.off();
  }

  check() {
    if (this.errors.length) throw new Error('the page threw: ' + this.errors.join('; '));
  }

  passes() {
    return this.page.evaluate('wobblerTest.passes()');
  }

  // Until what holds: at once, or at the first page event after which it does.
  async until(what, holds, ms) {
    if (holds()) return;
    await this.page.waitFor(what, () => holds(), ms);
  }

  // The stepped clock moves on by ms and the game runs a pass for it.
  async advance(ms) {
    await this.page.evaluate(`wobblerTest.clock += ${ms}; wobblerTest.passes()`);
    this.check();
  }

  async key(name, type) {
    await this.page.send('Input.dispatchKeyEvent', {type, ...keys[name]});
  }

  // Pressed and let go before the next pass, then ms of game time.
  async tap(name, ms = 16) {
    await this.key(name, 'keyDown');
    await this.key(name, 'keyUp');
    await this.advance(ms);
  }

  // Held for exactly ms of game time.
  async hold(name, ms) {
    await this.key(name, 'keyDown');
    await this.advance(ms);
    await this.key(name, 'keyUp');
    await this.advance(0);
  }

  // The last walk-area test the console shows: the place the hero last moved to (the game
  // prints it mirrored).
  lastPlace() {
    for (let i = this.lines.length - 1; i >= 0; i--) {
      const got = /^(-?\d+\.\d+) (-?\d+\.\d+)$/.exec(this.lines[i].text);
      if (got) return {x: -Number(got[1]), y: -Number(got[2])};
    }
    return null;
  }

  // Turns to a heading by holding a side arrow, as many steps as come nearest.
  async turnTo(heading) {
    let delta = (heading - this.hero.rotZ) % 360;
    if (delta > 180) delta -= 360;
    if (delta <= -180) delta += 360;
    const steps = Math.round(Math.abs(delta) / turnStep);
    if (steps === 0) return;
    await this.hold(delta > 0 ? 'left' : 'right', steps);
    for (let i = 0; i < steps; i++)
      this.hero.rotZ = Math.fround(this.hero.rotZ + (delta > 0 ? turnStep : -turnStep));
  }

  // Walks straight to (x, y): turns to face it, walks the steps that come nearest, and once
  // more from where that ended, so that the hero stands within a step of the spot.
  async walkTo(x, y) {
    for (let leg = 0; leg < 2; leg++) {
      const dx = x - this.hero.x, dy = y - this.hero.y;
      const steps = Math.round(Math.hypot(dx, dy) / walkStep);
      if (steps === 0) break;
      await this.turnTo(Math.atan2(dy, dx) * 180 / Math.PI + 90);
      await this.hold('up', steps);
      const place = this.lastPlace();
      if (!place) throw new Error('walking printed no place');
      this.hero.x = place.x;
      this.hero.y = place.y;
    }
    const off = Math.hypot(x - this.hero.x, y - this.hero.y);
    if (off > 0.02)
      throw new Error(`the walk to (${x}, ${y}) ended at (${this.hero.x}, ${this.hero.y}): ` +
                      'the walk area turned the hero away');
  }

  async standAt(spot) {
    await this.walkTo(spot.x, spot.y);
    await this.turnTo(spot.heading);
    await this.advance(16);
    await this.advance(16);
  }

  // A message runs out: the clock jumps past it, a pass takes it down, the next draws the panel.
  async waitOut(ms = 20000) {
    await this.advance(ms);
    await this.advance(16);
  }

  // Until the page's condition (an expression) holds, pass by pass; a failure naming what
  // after ms.
  async pageUntil(what, condition, ms = eventMs) {
    const held = await this.page.evaluate(`(async () => {
      const end = performance.now() + ${ms};
      while (!(${condition})) {
        if (performance.now() > end) return false;
        await wobblerTest.passes();
      }
      return true;
    })()`);
    if (!held) {
      const state = await this.page.evaluate(`JSON.stringify({canvas: [Module.canvas.width,
          Module.canvas.height], window: [innerWidth, innerHeight],
          fullScreen: !!document.fullscreenElement})`);
      throw new Error(`no ${what} within ${ms / 1000} s (the page: ${state})`);
    }
  }

  // How long an animation frame of the page takes now, averaged over ten.
  frameMs() {
    return this.page.evaluate(`(async () => { const t = performance.now();
        for (let i = 0; i < 10; i++) await new Promise(requestAnimationFrame);
        return (performance.now() - t) / 10; })()`);
  }

  async picture() {
    const shot = await this.page.send('Page.captureScreenshot', {format: 'png'});
    return readPng(Buffer.from(shot.data, 'base64'));
  }
}

// ------------------------------------------------------------------ the states

// Where the picture test stands the hero for each hotspot, and his heading there.
const spots = {
  box: {x: -11, y: -11, heading: 135},
  door: {x: -3, y: -3, heading: 0},
  bankDoor: {x: 4.2, y: 1.5, heading: 0},
  charter: {x: 0, y: -1.8, heading: -80},
  officer: {x: -2, y: -3.1, heading: 30},
  bankExit: {x: 9, y: -4.3, heading: 0},
  button: {x: 1.2, y: 0.3, heading: 0},
};
// Where each scene puts the hero on arrival.
const arrivals = {beach: {x: -3, y: 7.4}, bank: {x: 5.7, y: -4.7}};

async function arrive(game, scene) {
  game.hero.x = arrivals[scene].x;
  game.hero.y = arrivals[scene].y;
}

async function houseIntro(game) {
  await game.advance(16);
}
async function houseDoor(game) {
  await houseIntro(game);
  await game.waitOut();
}
async function act(game, spot, key, scene) {
  await game.standAt(spots[spot]);
  await game.tap(key);
  if (scene) await arrive(game, scene);
  await game.waitOut();
}
async function houseInventory(game) {
  await houseDoor(game);
  await act(game, 'box', 'p');
  await game.standAt(spots.door);
  await game.tap('i');
  await game.tap('right');
  await game.tap('right');
}
async function beachEntry(game) {
  await houseDoor(game);
  await game.tap('u');
  await arrive(game, 'beach');
  await game.advance(16);
}
async function beachCharter(game) {
  await houseDoor(game);
  await act(game, 'door', 'u', 'beach');
  await game.standAt(spots.charter);
}
async function bankOfficer(game) {
  await houseDoor(game);
  await act(game, 'door', 'u', 'beach');
  await act(game, 'bankDoor', 'u', 'bank');
  await game.standAt(spots.officer);
}
async function voyage(game) {
  await houseDoor(game);
  await act(game, 'box', 'p');
  await act(game, 'door', 'u', 'beach');
  await act(game, 'charter', 't');
  await act(game, 'bankDoor', 'u', 'bank');
  await act(game, 'officer', 't');
  await act(game, 'bankExit', 'u', 'beach');
  await game.standAt(spots.charter);
  await game.tap('t');
  await game.advance(16);
}
async function island(game) {
  await voyage(game);
  await game.waitOut();
  await game.standAt(spots.button);
}
async function ending(game) {
  await island(game);
  await game.tap('u');
  await game.advance(16);
}
async function resizedAndBack(game) {
  await houseDoor(game);
  await resizePage(game, 800, 600);
  await resizePage(game, frameWidth, frameHeight);
}

async function resizePage(game, width, height) {
  await game.page.send('Emulation.setDeviceMetricsOverride',
                       {width, height, deviceScaleFactor: 1, mobile: false});
  await game.pageUntil(`a canvas of ${width} x ${height}`,
                       `Module.canvas.width === ${width} && Module.canvas.height === ${height}`);
  await game.advance(16);
}

// The strip shows the sausage alone in the game; the picture test's reference shows every item
// (it sets the count itself), which keys cannot: the icons and the selection frame are left out.
const stripMask = [{x: 262, y: 686, w: 1024 - 262, h: 768 - 686}];

const states = [
  ['house-intro', houseIntro],
  ['house-door', houseDoor],
  ['house-inventory', houseInventory, stripMask],
  ['beach-entry', beachEntry],
  ['beach-charter', beachCharter],
  ['bank-officer', bankOfficer],
  ['island-button', island],
  ['voyage-text', voyage],
  ['ending-victory', ending],
  ['house-resized-and-back', resizedAndBack],
];

// ------------------------------------------------------------------ the cases

const failures = [];
// WOBBLER_WEB_ONLY=REGEX runs the cases whose names match, while working on them.
const only = process.env.WOBBLER_WEB_ONLY ? new RegExp(process.env.WOBBLER_WEB_ONLY) : null;
async function testCase(name, body) {
  if (only && !only.test(name)) return;
  const started = Date.now();
  try {
    await body();
    console.log(`ok    ${name} (${((Date.now() - started) / 1000).toFixed(1)} s)`);
  } catch (error) {
    failures.push(name);
    console.log(`FAIL  ${name}: ${error.message}`);
  }
}

function expect(condition, what) {
  if (!condition) throw new Error(what);
}

function comparePicture(name, actual, masks = []) {
  const reference = readPng(fs.readFileSync(path.join(referenceDir, name + '.png')));
  expect(actual.width === reference.width && actual.height === reference.height,
         `the page's picture is ${actual.width} x ${actual.height}, the reference ` +
         `${reference.width} x ${reference.height}`);
  const differing = differingPixels(actual, reference, pixelTolerance, masks);
  if (differing > pixelBudget) {
    const file = path.join(failureDir, `web-${name}-actual.png`);
    writePng(file, actual);
    throw new Error(`${differing} pixels are more than ${pixelTolerance} levels off ` +
                    `(budget ${pixelBudget}); drawn: ${file}`);
  }
  return differing;
}

const site = await serve(siteDir);
const browser = await Browser.launch();
try {
  for (const [name, reach, masks] of states) {
    await testCase(`picture ${name}`, async () => {
      const game = await Game.start(browser, site);
      try {
        await reach(game);
        const differing = comparePicture(name, await game.picture(), masks);
        console.log(`      ${differing} pixels off`);
      } finally {
        await game.close();
      }
    });
  }

  await testCase('hidden or unfocused, the game stands still and catches up on return', async () => {
    for (const leave of ['blur', 'hidden']) {
      const game = await Game.start(browser, site);
      try {
        await houseIntro(game);
        const away = leave === 'blur' ? `window.dispatchEvent(new Event('blur'))`
            : `Object.defineProperty(document, 'hidden', {configurable: true, get: () => true});
               document.dispatchEvent(new Event('visibilitychange'))`;
        const back = leave === 'blur' ? `window.dispatchEvent(new Event('focus'))`
            : `Object.defineProperty(document, 'hidden', {configurable: true, get: () => false});
               document.dispatchEvent(new Event('visibilitychange'))`;
        await game.page.evaluate(away);
        await game.advance(16);
        // Far past the intro's countdown, and still the intro: nothing ran.
        await game.advance(20000);
        await game.advance(16);
        comparePicture('house-intro', await game.picture());
        await game.page.evaluate(back);
        await game.advance(16);
        await game.advance(16);
        comparePicture('house-door', await game.picture());
      } finally {
        await game.close();
      }
    }
  });

  await testCase('one update step per millisecond of the real clock, walking and turning', async () => {
    const game = await Game.start(browser, site, {steppedClock: false});
    try {
      // Walking forward prints every step's place; the steps between press and release are
      // the milliseconds the key was held, at whatever frame rate the page runs.
      const walk = async (ms) => {
        const first = game.lines.length;
        await game.key('up', 'keyDown');
        const t0 = await game.page.evaluate('performance.now()');
        await game.page.evaluate(`(async () => { const t = performance.now();
            while (performance.now() - t < ${ms}) await wobblerTest.passes(); })()`);
        await game.key('up', 'keyUp');
        const t1 = await game.page.evaluate('performance.now()');
        await game.passes();
        const places = game.lines.slice(first).map((l) => /^(-?\d+\.\d+) (-?\d+\.\d+)$/.exec(l.text))
            .filter(Boolean).map((g) => ({x: -Number(g[1]), y: -Number(g[2])}));
        return {places, heldMs: t1 - t0};
      };
      const frame = await game.frameMs();
      const ahead = await walk(600);
      const steps = ahead.places.length;
      // Between the press reaching the page and its release, give or take a pass at each end.
      const slack = 2 * frame + 50;
      expect(Math.abs(steps - ahead.heldMs) < slack,
             `${steps} steps for ${ahead.heldMs.toFixed(0)} ms held (frames of ${frame.toFixed(0)} ms)`);
      console.log(`      ${steps} steps in ${ahead.heldMs.toFixed(0)} ms held, frames of ` +
                  `${frame.toFixed(0)} ms`);
      const first = ahead.places[0], last = ahead.places[steps - 1];
      const moved = Math.hypot(last.x - first.x, last.y - first.y);
      expect(Math.abs(moved - (steps - 1) * 0.01) < 0.02,
             `walked ${moved.toFixed(3)} in ${steps} steps of 0.01`);
      // Heading 0 walks towards -y.
      expect(last.y < first.y - 1 && Math.abs(last.x - first.x) < 0.05,
             `heading 0 walked from (${first.x}, ${first.y}) to (${last.x}, ${last.y})`);

      // A quarter turn left by the real clock, then a walk: now towards +x.
      await game.key('left', 'keyDown');
      await game.page.evaluate(`(async () => { const t = performance.now();
          while (performance.now() - t < 450) await wobblerTest.passes(); })()`);
      await game.key('left', 'keyUp');
      await game.passes();
      const turned = await walk(300);
      const a = turned.places[0], b = turned.places[turned.places.length - 1];
      const heading = Math.atan2(b.y - a.y, b.x - a.x) * 180 / Math.PI + 90;
      expect(heading > 60 && heading < 160,
             `after about 450 ms of the left arrow the hero walks at heading ${heading.toFixed(0)}`);
    } finally {
      await game.close();
    }
  });

  await testCase('a held key repeats after 100 ms, every 30 ms; the use verb\'s sound plays',
      async () => {
    // The house's door on the stepped clock, then the real clock from the beach on.
    const game = await Game.start(browser, site);
    try {
      await houseDoor(game);
      const arrival = game.lines.length;
      await game.tap('u');
      await game.page.evaluate(`(() => { const base = wobblerTest.clock, t0 = performance.now();
          Module.wobblerTicks = () => base + (performance.now() - t0); })()`);
      await game.until('the beach\'s arrival sound', () =>
          game.lines.slice(arrival).some((l) => l.text.startsWith('wobbler-test: stop')), eventMs);
      // The game plays each sound twice (loops 1): looped, and stopped after two lengths.
      const arrivalSound = game.lines.slice(arrival).map((l) => l.text)
          .filter((t) => t.startsWith('wobbler-test: '));
      const played = /^wobbler-test: sound \S+ \S+ (\S+) (\S+)$/.exec(arrivalSound[0] || '');
      const stopped = /^wobbler-test: stop (\S+)$/.exec(arrivalSound[1] || '');
      expect(played && stopped, `the arrival's sound gave ${JSON.stringify(arrivalSound)}`);
      expect(played[1] === 'true' && Math.abs(Number(stopped[1]) - 2 * Number(played[2])) < 0.05,
             `the arrival's sound loops ${played[1]}, ${played[2]} s long, stops after ${stopped[1]} s`);
      const from = game.lines.length;
      await game.key('u', 'keyDown');
      const pressed = await game.page.evaluate('performance.now()');
      await game.page.evaluate(`(async () => { const t = performance.now();
          while (performance.now() - t < 1500) await wobblerTest.passes(); })()`);
      await game.key('u', 'keyUp');
      const released = await game.page.evaluate('performance.now()');
      await game.passes();
      const sounds = game.lines.slice(from).map((l) => /^wobbler-test: sound (\S+) (\S+) /.exec(l.text))
          .filter(Boolean).map((g) => ({at: Number(g[1]), state: g[2]}));
      // Each starts on channel 0 and stops the one playing there.
      const cut = game.lines.slice(from).filter((l) => l.text === 'wobbler-test: stop 0.000').length;
      expect(cut >= sounds.length - 1, `${cut} sounds cut short by the ${sounds.length} started`);
      expect(sounds.length >= 2, `${sounds.length} sounds while u was held`);
      expect(sounds.every((s) => s.state === 'running'),
             `the sound context was ${sounds.map((s) => s.state).join(', ')}`);
      // The press, then its repeats: the first after the delay, the rest at the interval.
      const firstRepeat = sounds[1].at - sounds[0].at;
      const frame = await game.frameMs();
      // The press and its first repeat each wait for the next pass.
      expect(firstRepeat >= repeatDelay - 5 && firstRepeat <= repeatDelay + 2 * frame + 50,
             `first repeat ${firstRepeat.toFixed(0)} ms after the press (frames of ${frame.toFixed(0)} ms)`);
      const repeats = sounds.length - 1;
      const span = sounds[sounds.length - 1].at - sounds[1].at;
      const interval = span / Math.max(1, repeats - 1);
      expect(repeats >= 10 && Math.abs(interval - repeatInterval) < 4,
             `${repeats} repeats in ${(released - pressed).toFixed(0)} ms held, ` +
             `${interval.toFixed(1)} ms apart`);
      console.log(`      first repeat after ${firstRepeat.toFixed(0)} ms, then ${repeats - 1} ` +
                  `${interval.toFixed(1)} ms apart (frames of ${frame.toFixed(0)} ms)`);
    } finally {
      await game.close();
    }
  });

  await testCase('the page follows its window\'s size', async () => {
    const game = await Game.start(browser, site);
    try {
      await houseDoor(game);
      await resizePage(game, 640, 480);
      const picture = await game.picture();
      expect(picture.width === 640 && picture.height === 480,
             `the page shows ${picture.width} x ${picture.height}`);
      // The scene still fills the canvas: no black band left by an old viewport.
      let dark = 0;
      for (let y = 0; y < 380; y++) {
        const p = (y * 640 + 620) * 3;
        if (picture.rgb[p] + picture.rgb[p + 1] + picture.rgb[p + 2] < 30) dark++;
      }
      expect(dark < 20, `${dark} of 380 rows at the right edge are black`);
    } finally {
      await game.close();
    }
  });

  await testCase('F1 takes the game to full screen and back', async () => {
    const game = await Game.start(browser, site);
    try {
      await houseDoor(game);
      // The headless window itself, whose screen is another size than the window.
      await game.page.send('Emulation.clearDeviceMetricsOverride');
      await game.pageUntil('the canvas at the window\'s size',
                           'Module.canvas.width === innerWidth && Module.canvas.height === innerHeight');
      const [windowWidth, windowHeight, screenWidth, screenHeight] =
          await game.page.evaluate('[innerWidth, innerHeight, screen.width, screen.height]');
      expect(windowWidth !== screenWidth || windowHeight !== screenHeight,
             `the window is as large as the screen (${screenWidth} x ${screenHeight})`);
      // The browser lets a page go full screen only from the player's own key: F1 comes up
      // after the game has seen it go down.
      const f1 = async () => {
        await game.page.send('Input.dispatchKeyEvent',
                             {type: 'keyDown', key: 'F1', code: 'F1', windowsVirtualKeyCode: 112});
        await game.advance(16);
        await game.page.send('Input.dispatchKeyEvent',
                             {type: 'keyUp', key: 'F1', code: 'F1', windowsVirtualKeyCode: 112});
      };
      const size = (full, width, height) => game.pageUntil(
          `${full ? 'full screen' : 'the window'} at ${width} x ${height}`,
          `!!document.fullscreenElement === ${full} && Module.canvas.width === ${width} &&
           Module.canvas.height === ${height}`);
      await f1();
      await size(true, screenWidth, screenHeight);
      await f1();
      await size(false, windowWidth, windowHeight);
      game.check();
    } finally {
      await game.close();
    }
  });

  await testCase('Escape ends the game and the page says so', async () => {
    const game = await Game.start(browser, site);
    try {
      await houseDoor(game);
      await game.tap('escape');
      await game.until('"Closing game"', () => game.lines.some((l) => l.text === 'Closing game'),
                       eventMs);
      const note = await game.page.evaluate(`document.getElementById('note').textContent`);
      expect(note === 'The game has ended. Reload the page to play again.', `the page says "${note}"`);
      // Nothing runs any more: a further key changes nothing and throws nothing.
      await game.tap('u');
      game.check();
    } finally {
      await game.close();
    }
  });
  // ---------------------------------------------------------------- the kept drawing buffer
  // The canvas keeps the frame drawn last, so a frame that moves the hero clears and draws only
  // his box (the GL layer counts whole and partial clears), and the picture that many such
  // frames leave is still the reference's. The page decodes no window icon, which it never shows.
  await testCase('walking draws only the hero\'s box, to the reference picture; no icon decoded',
      async () => {
    const game = await Game.start(browser, site);
    try {
      await houseDoor(game);
      await act(game, 'door', 'u', 'beach');
      const counts = () => game.page.evaluate('Module.wobblerFrames && {...Module.wobblerFrames}');
      const before = await counts();
      expect(before, 'the page counts no frames (Module.wobblerFrames)');
      // Thirty passes of walking, then on to the charterer.
      await game.key('up', 'keyDown');
      for (let pass = 0; pass < 30; pass++) await game.advance(16);
      await game.key('up', 'keyUp');
      await game.advance(0);
      Object.assign(game.hero, game.lastPlace());
      await game.standAt(spots.charter);
      const after = await counts();
      const whole = after.whole - before.whole, partial = after.partial - before.partial;
      expect(whole === 0 && partial >= 30,
             `walking to the charterer drew ${whole} whole frames and ${partial} partial ones`);
      console.log(`      ${partial} partial frames, ${whole} whole, walking to the charterer`);
      comparePicture('beach-charter', await game.picture());
      const images = await game.page.evaluate('Object.keys(Module.preloadedImages || {})');
      expect(images.length === 0, `the page decoded ${images.join(', ')}`);
    } finally {
      await game.close();
    }
  });

  // Device pixels: the backing store is the device's up to two a CSS pixel (sharp on a HiDPI
  // screen), and stops there (three cost the browser more work for nothing seen).
  await testCase('the canvas keeps up to two device pixels a CSS pixel', async () => {
    const game = await Game.start(browser, site);
    try {
      // Each at another size of the page: the game follows the page's resize events.
      for (const [scale, kept, css] of [[2, 2, 800], [3, 2, 640], [1.5, 1.5, 720], [1, 1, 600]]) {
        await game.page.send('Emulation.setDeviceMetricsOverride',
                             {width: css, height: css * 3 / 4, deviceScaleFactor: scale, mobile: false});
        const [width, height] = [css * kept, css * 3 / 4 * kept];
        await game.pageUntil(`a canvas of ${width} x ${height} at ${scale}x`,
                             `Module.canvas.width === ${width} && Module.canvas.height === ${height}`);
      }
    } finally {
      await game.close();
    }
  });
} finally {
  await browser.close();
}

await testCase('without WebGL the page says the game could not start', async () => {
  const bare = await Browser.launch({extraArgs: ['--disable-webgl', '--disable-3d-apis']});
  try {
    const page = await Page.open(bare);
    const lines = [];
    page.onEvent = (m) => {
      if (m.method === 'Runtime.consoleAPICalled')
        lines.push(m.params.args.map((a) => a.value ?? a.description ?? '').join(' '));
      else if (m.method === 'Runtime.exceptionThrown')
        lines.push('thrown: ' + (m.params.exceptionDetails.exception?.description ||
                                 m.params.exceptionDetails.text));
    };
    await page.send('Runtime.enable');
    await page.send('Page.enable');
    // The note is read from the page's own document, so only once that has loaded.
    const loaded = page.waitFor('the page\'s load event', (m) => m.method === 'Page.loadEventFired',
                                loadMs);
    await page.send('Page.navigate', {url: site.url});
    await loaded;
    const note = await page.evaluate(`(async () => {
      const end = performance.now() + ${loadMs};
      const note = document.getElementById('note');
      while (!note.textContent.startsWith('The game could not start') && performance.now() < end)
        await new Promise((done) => setTimeout(done, 50));
      // It stays: the loader's own status line, due right after start-up, must not clear it.
      for (let i = 0; i < 20; i++) await new Promise((done) => setTimeout(done, 1));
      return note.textContent;
    })()`);
    expect(note.startsWith('The game could not start (status 1)'),
           `the page says "${note}"; the console: ${JSON.stringify(lines.slice(-6))}`);
    expect(!lines.some((l) => l.startsWith('thrown: ')), `the page threw: ${lines.join('; ')}`);
    expect(lines.some((l) => l.startsWith('Video mode set failed: ')),
           `the console has no "Video mode set failed" line: ${JSON.stringify(lines.slice(-5))}`);
  } finally {
    await bare.close();
  }
});
await site.close();

if (failures.length) {
  console.log(`${failures.length} failed: ${failures.join(', ')}`);
  process.exit(1);
}
console.log('all passed');
