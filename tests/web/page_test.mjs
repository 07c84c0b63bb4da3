// SPDX-License-Identifier: MIT
// page_test.mjs -- the game's web page in headless Chromium, played with keys and with its touch
// controls over the DevTools protocol: the picture states against tests/reference/, walking and
// turning, key repeat, sound, the pause while the page is hidden or unfocused, resizing, the
// page's layout on phones and wide windows, full screen, a quiet console, and Escape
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
import {Browser, Page, serve, readPng, writePng, differingPixels, expect, finishCases,
        testCase} from './devtools.mjs';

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
keys.f1 = {key: 'F1', code: 'F1', windowsVirtualKeyCode: 112};
// The page's touch control for each key, by the name the page gives its key.
const controlOf = {up: 'up', down: 'down', left: 'left', right: 'right', e: 'E', i: 'I', p: 'P',
                   t: 'T', u: 'U', f1: 'F1'};
// The scripted pad's button (the Gamepad API's standard mapping) for each key.
const padButtonOf = {u: 0, e: 1, t: 2, p: 3, i: 4, up: 12, down: 13, left: 14, right: 15};
// A pad that the page's navigator.getGamepads gives from the start: seventeen buttons and four
// axes at rest, its time stamp moved on at every change, as a browser's is.
const scriptedPad = `
  (() => {
    const pad = {id: 'Scripted pad (STANDARD GAMEPAD)', index: 0, connected: true,
                 mapping: 'standard', timestamp: 1, axes: [0, 0, 0, 0],
                 buttons: Array.from({length: 17}, () => ({pressed: false, touched: false, value: 0}))};
    navigator.getGamepads = () => [pad, null, null, null];
    window.wobblerTest.pad = (button, pressed) => {
      pad.buttons[button] = {pressed, touched: pressed, value: pressed ? 1 : 0};
      pad.timestamp = performance.now();
    };
  })();
`;

// A browser that says its pointer is no finger, whatever the screen.
const finePointer = `
  (() => {
    const ask = window.matchMedia.bind(window);
    window.matchMedia = (query) => query.includes('pointer: coarse') ? ask('(not all)') : ask(query);
  })();
`;

// Phones held upright and on their side: their pages in CSS pixels, at their device pixels
// each. The large phones' canvas is 1024 x 768 device pixels, the reference pictures' size, at a
// whole scale (Chromium resamples a canvas at a fractional one).
const phone = {width: 390, height: 844, scale: 3};
const phoneOnItsSide = {width: 844, height: 390, scale: 3};
const largePhone = {width: 512, height: 1108, scale: 2};
const largePhoneOnItsSide = {width: 864, height: 384, scale: 2};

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
        window.wobblerTest.audio = this.context;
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
    // Every size the canvas's drawing buffer is given that differs from the one it had.
    window.wobblerTest.bufferSizes = [];
    (() => {
      for (const side of ['width', 'height']) {
        const property = Object.getOwnPropertyDescriptor(HTMLCanvasElement.prototype, side);
        Object.defineProperty(HTMLCanvasElement.prototype, side, {
          configurable: true, get: property.get,
          set(value) {
            if (value !== property.get.call(this)) window.wobblerTest.bufferSizes.push(side + ' ' + value);
            property.set.call(this, value);
          },
        });
      }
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
    this.consoleErrors = [];
    this.hero = {x: -3, y: -3, rotZ: 0};
    // Played with the keyboard; with touch, the page's controls (their centres, by key name).
    this.controls = null;
    // Played with the scripted pad alone.
    this.pad = false;
    page.onEvent = (m) => {
      if (m.method === 'Runtime.consoleAPICalled') {
        const text = m.params.args.map((a) => a.value ?? a.description ?? '').join(' ');
        this.lines.push({text, type: m.params.type, at: m.params.timestamp});
        if (m.params.type === 'error') this.consoleErrors.push(text);
      } else if (m.method === 'Runtime.exceptionThrown') {
        this.errors.push(m.params.exceptionDetails.exception?.description ||
                         m.params.exceptionDetails.text);
      }
    };
  }

  // A page of width x height CSS pixels at scale device pixels each; a touch page is a phone's
  // (touch emulated, a mobile viewport), played with its touch controls.
  static async start(browser, site, {steppedClock = true, width = frameWidth, height = frameHeight,
                                     scale = 1, touch = false, pad = false, fine = false} = {}) {
    const page = await Page.open(browser);
    const game = new Game(browser, page);
    await page.send('Runtime.enable');
    await page.send('Page.enable');
    await page.send('Emulation.setDeviceMetricsOverride',
                    {width, height, deviceScaleFactor: scale, mobile: touch});
    if (touch) await page.send('Emulation.setTouchEmulationEnabled', {enabled: true, maxTouchPoints: 5});
    await page.send('Page.addScriptToEvaluateOnNewDocument',
                    {source: prelude(steppedClock) + (pad ? scriptedPad : '') + (fine ? finePointer : '')});
    await page.send('Page.navigate', {url: site.url});
    await game.until('the game\'s start (its tenth model loaded)', () =>
        game.lines.filter((l) => l.text === 'DEBUG').length >= 10, loadMs);
    await game.passes();
    game.check();
    if (touch && !fine) game.controls = await game.controlPlaces();
    game.pad = pad;
    return game;
  }

  // The touch controls on the page: each one's centre, size, name and key, by key name.
  async controlPlaces() {
    const list = await this.page.evaluate(`[...document.querySelectorAll('#controls button')]
        .map((b) => { const r = b.getBoundingClientRect(); return {key: b.dataset.key,
          name: b.getAttribute('aria-label'), x: r.x + r.width / 2, y: r.y + r.height / 2,
          width: r.width, height: r.height, left: r.left, top: r.top, right: r.right,
          bottom: r.bottom}; })`);
    return Object.fromEntries(list.map((c) => [c.key, c]));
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

  // A key goes down or up; on a touch page, a finger on its control or off it; with the pad, its
  // button (which the game sees at its next pass).
  async key(name, type) {
    if (this.pad) {
      if (!(name in padButtonOf)) throw new Error(`the pad has no button for ${name}`);
      await this.page.evaluate(`wobblerTest.pad(${padButtonOf[name]}, ${type === 'keyDown'})`);
      return;
    }
    if (!this.controls) {
      await this.page.send('Input.dispatchKeyEvent', {type, ...keys[name]});
      return;
    }
    const control = this.controls[controlOf[name]];
    if (!control) throw new Error(`the touch page has no control for ${name}`);
    if (type === 'keyDown') {
      await this.page.send('Input.dispatchTouchEvent',
                           {type: 'touchStart', touchPoints: [{x: control.x, y: control.y}]});
    } else {
      await this.page.send('Input.dispatchTouchEvent', {type: 'touchEnd', touchPoints: []});
    }
  }

  // Pressed and let go before the next pass, then ms of game time.
  async tap(name, ms = 16) {
    await this.key(name, 'keyDown');
    // A pad is looked at once a pass: a press it let go of before the pass is no press.
    if (this.pad) await this.advance(0);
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

  // The canvas's picture on the page, in device pixels.
  async picture() {
    const shot = await this.page.send('Page.captureScreenshot', {format: 'png'});
    const whole = readPng(Buffer.from(shot.data, 'base64'));
    const box = await this.page.evaluate(`(() => { const r = Module.canvas.getBoundingClientRect();
        return [r.x * devicePixelRatio, r.y * devicePixelRatio, Module.canvas.width,
                Module.canvas.height].map(Math.round); })()`);
    const [x0, y0, width, height] = box;
    const rgb = Buffer.alloc(width * height * 3);
    for (let y = 0; y < height; y++)
      whole.rgb.copy(rgb, y * width * 3, ((y0 + y) * whole.width + x0) * 3,
                     ((y0 + y) * whole.width + x0 + width) * 3);
    return {width, height, rgb};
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
  // Every state with the keyboard on a desktop page, and the whole story again by touch alone on
  // a phone held upright and by a pad alone (but the resize, which is the desktop's).
  const players = [['', {}], [' by touch on a phone', {touch: true, ...largePhone}],
                   [' by touch on a phone on its side', {touch: true, ...largePhoneOnItsSide}],
                   [' by a pad', {pad: true}]];
  for (const [name, reach, masks] of states) for (const [by, how] of players) {
    if ((how.touch || how.pad) && reach === resizedAndBack) continue;
    await testCase(`picture ${name}${by}`, async () => {
      const game = await Game.start(browser, site, how);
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

  // Standing with nothing due, the page asks for no animation frames (each costs the browser a
  // composite and the game a pass); a key wakes it from the key's own handler. The intro's
  // message is taken down by the rest's own end, after which nothing is due.
  await testCase('standing with nothing due the page runs no pass; a key wakes it at once',
      async () => {
    const game = await Game.start(browser, site, {steppedClock: false});
    try {
      await game.pageUntil('a rest until input', `Module.wobblerResting === 'input'`);
      comparePicture('house-door', await game.picture());
      const standing = await game.page.evaluate(`(async () => { const n = Module.wobblerPasses;
          for (let i = 0; i < 60; i++) await new Promise(requestAnimationFrame);
          return Module.wobblerPasses - n; })()`);
      expect(standing === 0, `${standing} passes in 60 animation frames standing`);
      const frame = await game.frameMs();
      const first = game.lines.length;
      const isPlace = (l) => /^-?\d+\.\d+ -?\d+\.\d+$/.test(l.text);
      await game.key('up', 'keyDown');
      const t0 = await game.page.evaluate('performance.now()');
      const woken = await game.page.evaluate(`(async () => { const n = Module.wobblerPasses,
          resting = Module.wobblerResting; await wobblerTest.passes();
          return {resting, passes: Module.wobblerPasses - n}; })()`);
      expect(woken.resting === false && woken.passes >= 1,
             `after the key's handler the loop rests: ${woken.resting}; ${woken.passes} passes ` +
             'in two animation frames');
      await game.until('a step walked', () => game.lines.slice(first).some(isPlace), eventMs);
      await game.key('up', 'keyUp');
      const t1 = await game.page.evaluate('performance.now()');
      await game.passes();
      // The walk counts from the key, not from the start of the rest it ended.
      const steps = game.lines.slice(first).filter(isPlace).length;
      expect(steps <= t1 - t0 + 2 * frame + 50,
             `${steps} steps for ${(t1 - t0).toFixed(0)} ms held after a rest ` +
             `(frames of ${frame.toFixed(0)} ms)`);
      await game.pageUntil('a rest after the walk', `Module.wobblerResting === 'input'`);
      // A held key's repeats end the rests between them, each at its time: a pass for each at
      // least (the inventory key: it toggles the mode, and the hero stands).
      const passes = () => game.page.evaluate('Module.wobblerPasses');
      const passesBefore = await passes();
      await game.key('i', 'keyDown');
      const held0 = await game.page.evaluate('performance.now()');
      await game.page.evaluate(`(async () => { const t = performance.now();
          while (performance.now() - t < 700) await wobblerTest.passes(); })()`);
      await game.key('i', 'keyUp');
      const heldMs = (await game.page.evaluate('performance.now()')) - held0;
      const held = (await passes()) - passesBefore;
      const repeats = Math.floor((heldMs - repeatDelay) / repeatInterval);
      expect(held >= repeats - 2,
             `${held} passes with the inventory key held ${heldMs.toFixed(0)} ms ` +
             `(${repeats} repeats due)`);
      await game.pageUntil('a rest after the key', `Module.wobblerResting === 'input'`);
      game.check();
    } finally {
      await game.close();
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

  // A held key, and a touch control held as long, which repeats as the key does.
  for (const [by, how] of [['key', {}], ['touch control', {touch: true, ...phone}]])
  await testCase(`a held ${by} repeats after 100 ms, every 30 ms; the use verb's sound plays`,
      async () => {
    // The house's door on the stepped clock, then the real clock from the beach on.
    const game = await Game.start(browser, site, how);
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
      // A browser starts a page's sound on the player's first press: a key's down, a touch's
      // end; it starts a moment after.
      await game.pageUntil('the sound running', `wobblerTest.audio.state === 'running'`);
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

  // Full screen from the player's own press: F1 let go before the game's next frame, F1 held
  // over a frame, and the touch control tapped. The canvas is then the largest 4:3 box of the
  // screen.
  const fullScreenCases = [
    ['F1 tapped within one frame', {}, async (game) => {
      await game.key('f1', 'keyDown');
      await game.key('f1', 'keyUp');
    }],
    ['F1 held over a frame', {}, async (game) => {
      await game.key('f1', 'keyDown');
      await game.advance(16);
      await game.key('f1', 'keyUp');
    }],
    ['the full-screen control tapped', {touch: true, ...phoneOnItsSide}, async (game) => {
      await game.key('f1', 'keyDown');
      await game.key('f1', 'keyUp');
    }],
  ];
  for (const [how, page, press] of fullScreenCases) {
    await testCase(`${how} takes the game to full screen and back`, async () => {
      const game = await Game.start(browser, site, page);
      try {
        await houseDoor(game);
        if (!page.touch) {
          // The headless window itself, whose screen is another size than the window.
          await game.page.send('Emulation.clearDeviceMetricsOverride');
          await game.pageUntil('the game at the window\'s size', `innerHeight !== ${frameHeight} &&
              Module.canvas.height === Math.round(Module.canvas.getBoundingClientRect().height)`);
          const [windowWidth, windowHeight, screenWidth, screenHeight] =
              await game.page.evaluate('[innerWidth, innerHeight, screen.width, screen.height]');
          expect(windowWidth !== screenWidth || windowHeight !== screenHeight,
                 `the window is as large as the screen (${screenWidth} x ${screenHeight})`);
        }
        // In full screen the page is the screen; the canvas is the largest 4:3 box of the room
        // the page gives it (all of it on a desktop page, between the controls on a phone's).
        const fits = (full) => game.pageUntil(
            `${full ? 'full screen' : 'the window'}, the canvas the largest 4:3 box in it`,
            `!!document.fullscreenElement === ${full} &&
             (!${full} || (innerWidth === screen.width && innerHeight === screen.height)) &&
             (() => { const r = Module.canvas.getBoundingClientRect();
               const w = ${page.touch ? 'r.width' : 'Math.min(innerWidth, innerHeight * 4 / 3)'};
               return Math.abs(r.width - w) < 1 && Math.abs(r.height - w * 3 / 4) < 1 &&
                   Module.canvas.width === Math.round(r.width * devicePixelRatio); })()`);
        await press(game);
        await fits(true);
        await press(game);
        await fits(false);
        game.check();
      } finally {
        await game.close();
      }
    });
  }

  // The pages of a phone and of wide and tall windows: the whole canvas on the page, at 4:3 within
  // half a percent, so the scene shows all it shows at 1024 x 768 and the panel's letters keep
  // their shape; at the page's device pixels (sharp on HiDPI screens). A touch page's controls lie
  // beside or below the canvas, never over it, and the portrait phone's canvas is at the top.
  const layouts = [
    ['a phone held upright', {touch: true, ...phone}],
    ['a phone on its side', {touch: true, ...phoneOnItsSide}],
    ['a 21:9 window', {width: 1680, height: 720}],
    ['a tall window', {width: 600, height: 1000, scale: 2}],
  ];
  for (const [what, page] of layouts) {
    await testCase(`on ${what} the canvas is 4:3, whole and sharp`, async () => {
      const game = await Game.start(browser, site, page);
      try {
        await houseDoor(game);
        const got = await game.page.evaluate(`(() => { const r = Module.canvas.getBoundingClientRect();
            return {x: r.x, y: r.y, width: r.right - r.left, height: r.bottom - r.top,
                    pixels: [Module.canvas.width, Module.canvas.height], scale: devicePixelRatio,
                    window: [innerWidth, innerHeight]}; })()`);
        const [pageWidth, pageHeight] = got.window;
        const box = `the canvas ${got.width.toFixed(1)} x ${got.height.toFixed(1)} at ` +
                    `(${got.x.toFixed(1)}, ${got.y.toFixed(1)}) on a page of ${pageWidth} x ${pageHeight}`;
        expect(got.x >= 0 && got.y >= 0 && got.x + got.width <= pageWidth + 0.5 &&
               got.y + got.height <= pageHeight + 0.5, `${box}: not all of it is on the page`);
        // How much taller than wide the panel's letters are drawn than in the game's own space.
        const stretch = (4 / 3) / (got.width / got.height);
        expect(Math.abs(stretch - 1) < 0.005, `${box}: the letters are ${stretch.toFixed(3)} ` +
               'times as tall for their width as the game draws them');
        const [pixelWidth, pixelHeight] = got.pixels;
        expect(pixelWidth === Math.round(got.width * got.scale) &&
               pixelHeight === Math.round(got.height * got.scale),
               `${box}: ${pixelWidth} x ${pixelHeight} pixels at ${got.scale} device pixels a CSS pixel`);
        if (page.touch) {
          const over = Object.values(game.controls).filter((c) =>
              c.right > got.x && c.left < got.x + got.width && c.bottom > got.y && c.top < got.y + got.height);
          expect(over.length === 0, `${box}: ${over.map((c) => c.name).join(', ')} over it`);
          if (pageHeight > pageWidth)
            expect(got.y === 0 && Math.abs(got.width - pageWidth) < 0.5, `${box}: not at the top, full width`);
        } else {
          // Letterboxed, not shrunk: as wide or as tall as the page.
          expect(Math.abs(got.width - pageWidth) < 0.5 || Math.abs(got.height - pageHeight) < 0.5,
                 `${box}: smaller than the page lets it be`);
        }
      } finally {
        await game.close();
      }
    });
  }

  await testCase('a desktop page never shows the touch controls; a phone\'s shows them from the start',
      async () => {
    const desktop = await Game.start(browser, site);
    try {
      await houseDoor(desktop);
      // A click on the game and a key change nothing of that.
      await desktop.page.send('Input.dispatchMouseEvent',
                              {type: 'mousePressed', x: 500, y: 300, button: 'left', clickCount: 1});
      await desktop.page.send('Input.dispatchMouseEvent',
                              {type: 'mouseReleased', x: 500, y: 300, button: 'left', clickCount: 1});
      await desktop.tap('e');
      const shown = await desktop.page.evaluate(`[...document.querySelectorAll('#controls, #controls *')]
          .filter((e) => e.getClientRects().length > 0).length`);
      expect(shown === 0, `the desktop page shows ${shown} touch controls`);
    } finally {
      await desktop.close();
    }
    const touch = await Game.start(browser, site, {touch: true, ...phone});
    try {
      // Before any touch: the program's own controls, named and keyed as its table says, each
      // a button large enough for a thumb, all on the page.
      const table = await touch.page.evaluate(`(() => { const text = (p) => {
          let e = p; while (Module.HEAPU8[e]) e++;
          return new TextDecoder().decode(Module.HEAPU8.subarray(p, e)); };
        const list = [];
        for (let i = 0; i < Module._wobblerControlCount(); i++) {
          const sym = Module._wobblerControlKey(i);
          list.push(text(Module._wobblerControlName(i)) + ': ' + text(Module._wobblerKeyName(sym)));
        }
        return list; })()`);
      const buttons = Object.values(touch.controls);
      const named = buttons.map((c) => c.name + ': ' + c.key);
      expect(table.length >= 10 && JSON.stringify(named) === JSON.stringify(table),
             `the page's controls ${JSON.stringify(named)}, the program's ${JSON.stringify(table)}`);
      for (const name of ['Walk forward', 'Turn left', 'Use', 'Examine', 'Talk', 'Pick up',
                          'Inventory', 'Full screen'])
        expect(named.some((n) => n.startsWith(name + ': ')), `no control for ${name}`);
      const small = buttons.filter((c) => c.width < 44 || c.height < 44 || c.left < 0 || c.top < 0 ||
                                          c.right > phone.width || c.bottom > phone.height);
      expect(small.length === 0, `too small or off the page: ${JSON.stringify(small)}`);
      const help = await touch.page.evaluate(`document.querySelector('#help ul').textContent`);
      const unnamed = table.filter((t) => !help.includes(t.split(': ')[0]));
      expect(unnamed.length === 0, `the help names none of ${unnamed.join(', ')}`);
      // No zoom on a double tap, no text selected, no scroll on a swipe.
      const styles = await touch.page.evaluate(`(() => { const b = getComputedStyle(document.body);
          const c = getComputedStyle(document.querySelector('#controls button'));
          return [b.touchAction, b.userSelect, c.touchAction, c.userSelect,
                  getComputedStyle(document.documentElement).overscrollBehaviorY]; })()`);
      expect(JSON.stringify(styles) === '["none","none","none","none","none"]',
             `touch-action, user-select and overscroll-behavior: ${styles}`);
      const control = touch.controls.up;
      await touch.page.send('Input.dispatchTouchEvent',
                            {type: 'touchStart', touchPoints: [{x: control.x, y: control.y}]});
      for (let y = control.y; y > 10; y -= 40)
        await touch.page.send('Input.dispatchTouchEvent',
                              {type: 'touchMove', touchPoints: [{x: control.x, y}]});
      await touch.page.send('Input.dispatchTouchEvent', {type: 'touchEnd', touchPoints: []});
      const moved = await touch.page.evaluate('[scrollX, scrollY, visualViewport.offsetTop, visualViewport.scale]');
      expect(JSON.stringify(moved) === '[0,0,0,1]', `after a swipe the page is at ${moved}`);
    } finally {
      await touch.close();
    }
  });

  await testCase('on a page touched first, the first touch shows the controls and does nothing else',
      async () => {
    // A touch screen whose browser says its pointer is fine (a laptop's, say).
    const game = await Game.start(browser, site, {touch: true, ...largePhoneOnItsSide, fine: true});
    try {
      await houseDoor(game);
      const shown = () => game.page.evaluate(`[...document.querySelectorAll('#controls button')]
          .filter((e) => e.getClientRects().length > 0).length`);
      expect(await shown() === 0, 'the controls show before any touch');
      // Where the Use control is going to be.
      const before = game.lines.length;
      await game.page.send('Input.dispatchTouchEvent',
                           {type: 'touchStart', touchPoints: [{x: largePhoneOnItsSide.width - 130, y: 140}]});
      await game.page.send('Input.dispatchTouchEvent', {type: 'touchEnd', touchPoints: []});
      await game.advance(16);
      expect(await shown() >= 10, 'the first touch showed no controls');
      expect(!game.lines.slice(before).some((l) => l.text.startsWith('wobbler-test: sound')),
             'the first touch played a sound');
      comparePicture('house-door', await game.picture());
      // From then on they play: Use at the door goes to the beach.
      game.controls = await game.controlPlaces();
      await game.tap('u');
      await arrive(game, 'beach');
      await game.advance(16);
      comparePicture('beach-entry', await game.picture());
    } finally {
      await game.close();
    }
  });

  // The game opens at the canvas's size on the page: its drawing buffer is made once, not at
  // the game's own size first and again on the first pass.
  await testCase('the canvas\'s drawing buffer is sized once at the start', async () => {
    // A window whose largest 4:3 is not the game's own 1024 x 768.
    const game = await Game.start(browser, site, {width: 900, height: 700});
    try {
      await game.advance(16);
      const sizes = await game.page.evaluate('wobblerTest.bufferSizes');
      expect(JSON.stringify(sizes) === '["width 900","height 675"]',
             `the canvas's drawing buffer was sized ${JSON.stringify(sizes)} on a 900 x 700 page`);
    } finally {
      await game.close();
    }
  });

  await testCase('a good start prints no error to the console', async () => {
    for (const page of [{}, {touch: true, ...phone}, {pad: true}]) {
      const game = await Game.start(browser, site, page);
      try {
        await houseDoor(game);
        expect(game.consoleErrors.length === 0,
               `the console has ${game.consoleErrors.length} errors: ${JSON.stringify(game.consoleErrors)}`);
      } finally {
        await game.close();
      }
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
} finally {
  await browser.close();
}

await testCase('without WebGL the page says the game could not start', async () => {
  const bare = await Browser.launch({extraArgs: ['--disable-webgl', '--disable-3d-apis']});
  try {
    const page = await Page.open(bare);
    const lines = [], errors = [];
    page.onEvent = (m) => {
      if (m.method === 'Runtime.consoleAPICalled') {
        lines.push(m.params.args.map((a) => a.value ?? a.description ?? '').join(' '));
        if (m.params.type === 'error') errors.push(lines[lines.length - 1]);
      }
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
    // A real failure is an error on the console, as a site owner looks for it.
    expect(errors.some((l) => l.startsWith('Video mode set failed: ')),
           `the console has no "Video mode set failed" error: ${JSON.stringify(lines.slice(-5))}`);
  } finally {
    await bare.close();
  }
});
await site.close();

finishCases();
