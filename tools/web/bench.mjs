// SPDX-License-Identifier: MIT
// bench.mjs -- the web page's frame rate and processor time in headless Chromium, with the hero
// turning on the spot (every frame changes, nothing is printed) and walking into the house's
// wall (every update step prints its walk-area line to the console: the diagnostics' cost)
//
// Usage: node tools/web/bench.mjs SITE_DIR [SECONDS]   (prints one line per case)
// Processor time is that of every Chromium process (the page's, the GPU process that runs
// SwiftShader, the browser's), per second of play.
import fs from 'node:fs';
import {Browser, Page, serve} from '../../tests/web/devtools.mjs';

const [siteDir, secondsArg = '10'] = process.argv.slice(2);
const seconds = Number(secondsArg);
const ticksPerSecond = 100;  // /proc's clock ticks (USER_HZ)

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

const keys = {
  left: {key: 'ArrowLeft', code: 'ArrowLeft', windowsVirtualKeyCode: 37},
  up: {key: 'ArrowUp', code: 'ArrowUp', windowsVirtualKeyCode: 38},
};

const site = await serve(siteDir);
const browser = await Browser.launch();
try {
  for (const [name, key, readConsole] of [['turning', 'left', false], ['walking into the wall', 'up', false],
                                       ['walking, console read by DevTools', 'up', true]]) {
    const page = await Page.open(browser);
    await page.send('Page.enable');
    // A DevTools client that reads the console makes every line cost more: only the last
    // case has one.
    if (readConsole) await page.send('Runtime.enable');
    await page.send('Emulation.setDeviceMetricsOverride',
                    {width: 1024, height: 768, deviceScaleFactor: 1, mobile: false});
    await page.send('Page.addScriptToEvaluateOnNewDocument', {source: `
      window.benchFrames = 0;
      const count = () => { window.benchFrames++; requestAnimationFrame(count); };
      requestAnimationFrame(count);`});
    await page.send('Page.navigate', {url: site.url});
    // Running: the game has drawn and the page's note is gone.
    await page.evaluate(`(async () => {
      while (document.getElementById('note').textContent !== '' ||
             !document.getElementById('canvas').width) await new Promise(requestAnimationFrame);
      for (let i = 0; i < 30; i++) await new Promise(requestAnimationFrame);
    })()`);
    await page.send('Input.dispatchKeyEvent', {type: 'keyDown', ...keys[key]});
    const frames0 = await page.evaluate('benchFrames');
    const cpu0 = treeCpuSeconds(browser.child.pid);
    const wall0 = process.hrtime.bigint();
    await page.evaluate(`new Promise((done) => setTimeout(done, ${seconds * 1000}))`);
    const frames1 = await page.evaluate('benchFrames');
    const cpu1 = treeCpuSeconds(browser.child.pid);
    const wall = Number(process.hrtime.bigint() - wall0) / 1e9;
    // Draws per frame while the key is held, counted on the WebGL context for two frames.
    const draws = await page.evaluate(`(async () => {
      const gl = Module.canvas.getContext('webgl');
      let n = 0;
      const elements = gl.drawElements, arrays = gl.drawArrays;
      gl.drawElements = function (...a) { n++; return elements.apply(this, a); };
      gl.drawArrays = function (...a) { n++; return arrays.apply(this, a); };
      await new Promise(requestAnimationFrame);
      n = 0;
      await new Promise(requestAnimationFrame);
      await new Promise(requestAnimationFrame);
      gl.drawElements = elements;
      gl.drawArrays = arrays;
      return n / 2;
    })()`);
    await page.send('Input.dispatchKeyEvent', {type: 'keyUp', ...keys[key]});
    // What one of the game's lines costs the page: a walk step's, 20000 times.
    const lineMs = await page.evaluate(`(() => { const t = performance.now();
        for (let i = 0; i < 20000; i++) Module.print('3.000000 -7.390000');
        return (performance.now() - t) / 20000; })()`);
    process.stdout.write(`web ${name}: ${((frames1 - frames0) / wall).toFixed(1)} frames/s, ` +
                         `${((cpu1 - cpu0) / wall).toFixed(2)} processor s/s, ` +
                         `${(1000 * (cpu1 - cpu0) / Math.max(1, frames1 - frames0)).toFixed(1)} processor ms a frame, ` +
                         `${draws} draws a frame, ` +
                         `${(lineMs * 1000).toFixed(1)} us per console line\n`);
    await browser.send('Target.closeTarget', {targetId: page.targetId});
    page.off();
  }
} finally {
  await browser.close();
  await site.close();
}
