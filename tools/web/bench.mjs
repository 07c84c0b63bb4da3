// SPDX-License-Identifier: MIT
// bench.mjs -- what the web page costs in headless Chromium: processor time per second of play
// standing, walking into the house's wall and turning on the spot, at 1x and 2x device pixels;
// the first draw after navigation (a browser already running, a browser started with the page,
// and a slow link through a throttling proxy); and the time from a key press to the first draw
// that follows it, standing and walking
//
// Usage: node tools/web/bench.mjs SITE_DIR [SECONDS] [LABEL] [PARTS]   (one line per figure)
//   PARTS: any of play,keys,first (default all three); SITE_DIR --bare: a bare page of the
//   browser's own floor, a WebGL canvas over the window that clears a small square every frame
// Processor time is that of every Chromium process (the page's, the GPU process that runs
// SwiftShader, the browser's), per second of play. First draws are medians of 5 loads with the
// cache disabled, from a plain server (no compression); times are the page's performance.now()
// at its first WebGL draw, from the navigation's start.
import fs from 'node:fs';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';
import {spawn} from 'node:child_process';
import {Browser, Page, findChromium} from '../../tests/web/devtools.mjs';
import {listen, serveWithWatcher} from './siteserver.mjs';

const [siteDir, secondsArg = '10', label = 'web', partsArg = 'play,keys,first'] = process.argv.slice(2);
const parts = new Set(partsArg.split(','));
if (!siteDir) {
  console.error('usage: node tools/web/bench.mjs SITE_DIR [SECONDS] [LABEL]');
  process.exit(2);
}
const seconds = Number(secondsArg);
const ticksPerSecond = 100;  // /proc's clock ticks (USER_HZ)
const loads = 5, presses = 15;
// The slow link: 10 Mbit/s, 40 ms there and back.
const linkBitsPerSecond = 10e6, linkRoundTripMs = 40;

// Processor seconds used so far by the process and all its descendants.
function treeCpuSeconds(rootPid) {
  const children = new Map();
  const times = new Map();
  for (const entry of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    let stat;
    try {
      stat = fs.readFileSync(`/proc/${entry}/stat`, 'utf8');
    } catch {
      continue;
    }
    const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
    const pid = Number(entry), ppid = Number(fields[1]);
    times.set(pid, (Number(fields[11]) + Number(fields[12])) / ticksPerSecond);
    if (!children.has(ppid)) children.set(ppid, []);
    children.get(ppid).push(pid);
  }
  let total = 0;
  const walk = (pid) => {
    total += times.get(pid) || 0;
    for (const child of children.get(pid) || []) walk(child);
  };
  walk(rootPid);
  return total;
}

// What the bench watches in the page, before anything of the page runs: the animation frames it
// runs, the first WebGL draw, and for each key press the first draw after it.
const watcher = `
  window.bench = {frames: 0, firstDraw: 0, keyAt: 0, latency: []};
  (() => {
    // The animation frames the page itself asks for: a loop of the bench's own would keep the
    // browser compositing while the game rests.
    const ask = window.requestAnimationFrame.bind(window);
    window.requestAnimationFrame = (callback) => ask((t) => { bench.frames++; callback(t); });
    for (const name of ['drawArrays', 'drawElements']) {
      const draw = WebGLRenderingContext.prototype[name];
      WebGLRenderingContext.prototype[name] = function (...args) {
        const t = performance.now();
        if (!bench.firstDraw) bench.firstDraw = t;
        if (bench.keyAt) {
          bench.latency.push(t - bench.keyAt);
          bench.keyAt = 0;
        }
        return draw.apply(this, args);
      };
    }
    addEventListener('keydown', (e) => { if (!e.repeat) bench.keyAt = e.timeStamp; }, true);
  })();`;

function serveSite(folder) {
  return serveWithWatcher(folder, watcher);
}

// A slow link in front of a server: every byte to the browser passes one shared link of
// linkBitsPerSecond, each way takes half the round trip, and a new connection's first request
// waits a round trip more (the TCP handshake).
function throttle(port) {
  let linkFreeAt = 0;
  const half = linkRoundTripMs / 2;
  const server = net.createServer((client) => {
    const upstream = net.connect(port, '127.0.0.1');
    let first = true;
    client.on('data', (chunk) => {
      const wait = half + (first ? linkRoundTripMs : 0);
      first = false;
      setTimeout(() => upstream.write(chunk), wait);
    });
    upstream.on('data', (chunk) => {
      const now = performance.now();
      linkFreeAt = Math.max(now, linkFreeAt) + chunk.length * 8 * 1000 / linkBitsPerSecond;
      setTimeout(() => { if (!client.destroyed) client.write(chunk); }, linkFreeAt - now + half);
    });
    const end = () => { client.destroy(); upstream.destroy(); };
    client.on('error', end).on('close', end);
    upstream.on('error', end).on('close', () => setTimeout(end, linkFreeAt - performance.now() + half + 5));
  });
  return listen(server);
}


const keys = {
  left: {key: 'ArrowLeft', code: 'ArrowLeft', windowsVirtualKeyCode: 37},
  up: {key: 'ArrowUp', code: 'ArrowUp', windowsVirtualKeyCode: 38},
};
const median = (v) => { const s = [...v].sort((a, b) => a - b); return s[Math.floor((s.length - 1) / 2)]; };
const quantile = (v, q) => { const s = [...v].sort((a, b) => a - b); return s[Math.min(s.length - 1, Math.floor(q * s.length))]; };
const sleep = (ms) => new Promise((wake) => setTimeout(wake, ms));

async function openGame(browser, url, scale) {
  const page = await Page.open(browser);
  await page.send('Page.enable');
  await page.send('Emulation.setDeviceMetricsOverride',
                  {width: 1024, height: 768, deviceScaleFactor: scale, mobile: false});
  await page.send('Page.navigate', {url});
  // Running: the game has drawn and the page's note is gone; then half a second to settle.
  await page.evaluate(`(async () => {
    const note = () => document.getElementById('note');
    while (!(bench.firstDraw || ${bare}) || !note() || !note().hidden)
      await new Promise(requestAnimationFrame);
    for (let i = 0; i < 30; i++) await new Promise(requestAnimationFrame);
  })()`);
  return page;
}

async function closePage(browser, page) {
  await browser.send('Target.closeTarget', {targetId: page.targetId});
  page.off();
}

// A browser started with the page as its one page (headless Chromium takes one URL), with the
// flags of devtools.mjs's Browser.launch.
async function launchWith(url) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'wobbler-chromium-'));
  const args = ['--headless', '--remote-debugging-pipe', `--user-data-dir=${profile}`,
                '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--no-first-run',
                '--disable-background-networking', '--disable-component-update', '--disable-sync',
                '--disable-quic', '--disable-default-apps', '--no-default-browser-check',
                '--disable-background-timer-throttling', '--disable-renderer-backgrounding',
                '--disable-backgrounding-occluded-windows', '--disable-dev-shm-usage',
                '--window-size=1024,768'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const child = spawn(findChromium(), [...args, url], {stdio: ['ignore', 'ignore', 'pipe', 'pipe', 'pipe']});
  child.stderr.on('data', () => {});
  return new Browser(child, profile);
}

const barePage = `<!DOCTYPE html><html><head><style>html, body { margin: 0; height: 100%;
  overflow: hidden; } canvas { display: block; width: 100vw; height: 100vh; }</style></head>
  <body><div id="note" hidden></div><canvas></canvas><script>
  const canvas = document.querySelector('canvas');
  canvas.width = innerWidth * devicePixelRatio;
  canvas.height = innerHeight * devicePixelRatio;
  const gl = canvas.getContext('webgl', {preserveDrawingBuffer: true, alpha: false});
  let n = 0;
  const frame = () => {
    n++;
    gl.enable(gl.SCISSOR_TEST);
    gl.scissor(100 + n % 50, 100, 64, 64);
    gl.clearColor(n % 60 / 60, 0.5, 0.2, 1);
    gl.clear(gl.COLOR_BUFFER_BIT);
    requestAnimationFrame(frame);
  };
  requestAnimationFrame(frame);
  </script></body></html>`;
const bare = siteDir === '--bare';
const bareDir = bare ? fs.mkdtempSync(path.join(os.tmpdir(), 'wobbler-bare-')) : null;
if (bare) fs.writeFileSync(path.join(bareDir, 'index.html'), barePage);
const site = await serveSite(bare ? bareDir : siteDir);
const out = (line) => process.stdout.write(`${label} ${line}\n`);
// A browser that ends while its pipes are read resets them: that is its end, not a fault.
const quiet = (b) => {
  for (const pipe of b.child.stdio) pipe?.on('error', () => {});
  return b;
};
let browser = quiet(await Browser.launch());
try {
  // ---------------------------------------------------------------- a second of play
  for (const scale of parts.has('play') ? [1, 2] : []) {
    const cases = bare ? [['a square cleared every frame', null]] :
        [['standing', null], ['walking into the wall', 'up'], ['turning', 'left']];
    for (const [name, key] of cases) {
      const page = await openGame(browser, site.url, scale);
      if (key) await page.send('Input.dispatchKeyEvent', {type: 'keyDown', ...keys[key]});
      await sleep(500);
      const counts = `[bench.frames, (window.Module && Module.wobblerFrames) ?
                       Module.wobblerFrames.whole : -1, (window.Module && Module.wobblerFrames) ?
                       Module.wobblerFrames.partial : -1]`;
      const before = await page.evaluate(counts);
      const cpu0 = treeCpuSeconds(browser.child.pid);
      const wall0 = process.hrtime.bigint();
      await sleep(seconds * 1000);
      const cpu1 = treeCpuSeconds(browser.child.pid);
      const wall = Number(process.hrtime.bigint() - wall0) / 1e9;
      const after = await page.evaluate(counts);
      if (key) await page.send('Input.dispatchKeyEvent', {type: 'keyUp', ...keys[key]});
      const kinds = before[1] < 0 ? 'whole and partial frames not counted' :
          `${((after[1] - before[1]) / wall).toFixed(1)} whole and ` +
          `${((after[2] - before[2]) / wall).toFixed(1)} partial frames/s`;
      out(`${scale}x ${name}: ${((after[0] - before[0]) / wall).toFixed(1)} animation frames/s, ` +
          `${((cpu1 - cpu0) / wall).toFixed(3)} processor s/s; ${kinds}`);
      await closePage(browser, page);
    }
  }

  // ---------------------------------------------------------------- key to first draw
  for (const [name, held] of parts.has('keys') ? [['standing', null], ['walking', 'up']] : []) {
    const page = await openGame(browser, site.url, 1);
    if (held) await page.send('Input.dispatchKeyEvent', {type: 'keyDown', ...keys[held]});
    await sleep(300);
    await page.evaluate('bench.latency = []; bench.keyAt = 0');
    for (let k = 0; k < presses; k++) {
      await sleep(150 + 150 * ((k * 7919) % 13) / 13);
      await page.send('Input.dispatchKeyEvent', {type: 'keyDown', ...keys.left});
      await sleep(30);
      await page.send('Input.dispatchKeyEvent', {type: 'keyUp', ...keys.left});
    }
    await sleep(200);
    const latency = await page.evaluate('bench.latency');
    if (held) await page.send('Input.dispatchKeyEvent', {type: 'keyUp', ...keys[held]});
    out(`key to first draw, ${name}: median ${median(latency).toFixed(1)} ms, 90th percentile ` +
        `${quantile(latency, 0.9).toFixed(1)} ms (${latency.length} of ${presses} presses)`);
    await closePage(browser, page);
  }

  // ---------------------------------------------------------------- first draw
  const firstDraw = async (target, url) => {
    const page = target || await Page.open(browser);
    await page.send('Network.enable');
    await page.send('Network.setCacheDisabled', {cacheDisabled: true});
    if (url) await page.send('Page.navigate', {url});
    const ms = await page.evaluate(`(async () => {
      while (!(window.bench && bench.firstDraw)) await new Promise((wake) => setTimeout(wake, 5));
      return bench.firstDraw;
    })()`);
    await closePage(browser, page);
    return ms;
  };
  if (parts.has('first')) {
    const running = [];
    await firstDraw(null, site.url);  // the browser's first page, not counted
    for (let k = 0; k < loads; k++) running.push(await firstDraw(null, site.url));
    out(`first draw, browser running: median ${median(running).toFixed(0)} ms ` +
        `(${running.map((v) => v.toFixed(0)).join(', ')})`);

    const link = await throttle(site.port);
    const slow = [];
    for (let k = 0; k < loads; k++) slow.push(await firstDraw(null, link.url));
    out(`first draw, 10 Mbit/s and ${linkRoundTripMs} ms: median ${median(slow).toFixed(0)} ms ` +
        `(${slow.map((v) => v.toFixed(0)).join(', ')})`);
    await link.close();

    await browser.close();
    browser = null;
    const cold = [];
    for (let k = 0; k < loads; k++) {
      const url = `${site.url}?start=${k}`;
      const fresh = quiet(await launchWith(url));
      try {
        let info = null;
        while (!info) {
          const {targetInfos} = await fresh.send('Target.getTargets');
          info = targetInfos.find((t) => t.type === 'page' && t.url === url);
          if (!info) await sleep(5);
        }
        const {sessionId} = await fresh.send('Target.attachToTarget', {targetId: info.targetId, flatten: true});
        const page = new Page(fresh, sessionId);
        // Attached while the browser may still be leaving its first, blank document: asked again.
        let ms = 0;
        while (!ms) {
          ms = await page.evaluate(`(async () => {
            while (!(window.bench && bench.firstDraw)) await new Promise((wake) => setTimeout(wake, 5));
            return bench.firstDraw;
          })()`).catch(() => 0);
        }
        page.off();
        cold.push(ms);
      } finally {
        await fresh.close();
      }
    }
    out(`first draw, browser started with the page: median ${median(cold).toFixed(0)} ms ` +
        `(${cold.map((v) => v.toFixed(0)).join(', ')})`);
  }
} finally {
  if (browser) await browser.close();
  await site.close();
  if (bareDir) fs.rmSync(bareDir, {recursive: true, force: true});
}
