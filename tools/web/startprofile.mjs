// SPDX-License-Identifier: MIT
// startprofile.mjs -- where the page's start goes, in a browser already running, the cache
// disabled: the page's own milestones on performance.now() and the time its calls into WebGL,
// Web Audio and WebAssembly spend waiting, up to the first WebGL draw
//
// Usage: node tools/web/startprofile.mjs SITE_DIR [LOADS]   (one line per load after the first)
// The site is served as a plain host serves it (no compression, nothing cached). A call that
// waits for the GPU process (a query after a shader's link, a context made) shows its wait here;
// the GPU process's own work does not.
import {Browser, Page} from '../../tests/web/devtools.mjs';
import {serveWithWatcher} from './siteserver.mjs';

const [siteDir, loadsArg = '5'] = process.argv.slice(2);
if (!siteDir) {
  console.error('usage: node tools/web/startprofile.mjs SITE_DIR [LOADS]');
  process.exit(2);
}

// What runs in the page before anything of its own: marks, and the time each watched call takes.
const watcher = `
  window.profile = {marks: [], spent: {}, calls: {}, firstDraw: 0};
  (() => {
    const mark = (name) => profile.marks.push(name + ' ' + performance.now().toFixed(1));
    const timed = (owner, name) => {
      const call = owner[name];
      if (!call) return;
      owner[name] = function (...args) {
        const t = performance.now();
        try {
          return call.apply(this, args);
        } finally {
          profile.spent[name] = (profile.spent[name] || 0) + performance.now() - t;
          profile.calls[name] = (profile.calls[name] || 0) + 1;
        }
      };
    };
    for (const name of ['compileShader', 'linkProgram', 'getAttribLocation', 'getUniformLocation',
                        'getParameter', 'getError', 'texImage2D', 'bufferData'])
      timed(WebGLRenderingContext.prototype, name);
    timed(HTMLCanvasElement.prototype, 'getContext');
    timed(BaseAudioContext.prototype, 'decodeAudioData');
    for (const name of ['drawArrays', 'drawElements']) {
      const draw = WebGLRenderingContext.prototype[name];
      WebGLRenderingContext.prototype[name] = function (...args) {
        if (!profile.firstDraw) {
          profile.firstDraw = performance.now();
          mark('first draw');
        }
        return draw.apply(this, args);
      };
    }
    window.Module = {preRun: [() => mark('emscripten start-up')]};
    let gameStart;
    Object.defineProperty(Module, 'onGameStart', {configurable: true,
        set: (hook) => { gameStart = hook; },
        get: () => gameStart && function () { mark('game started'); return gameStart(); }});
    document.addEventListener('DOMContentLoaded', () => mark('document read'));
    let models = 0;
    const log = console.log;
    console.log = function (...args) {
      if (args[0] === 'DEBUG' && (++models === 1 || models === 10)) mark('model ' + models);
      return log.apply(this, args);
    };
  })();`;

const site = await serveWithWatcher(siteDir, watcher);
const url = site.url;
const browser = await Browser.launch();
try {
  // The browser's first page is not counted: it starts the GPU process.
  for (let load = 0; load <= Number(loadsArg); load++) {
    const page = await Page.open(browser);
    await page.send('Network.enable');
    await page.send('Network.setCacheDisabled', {cacheDisabled: true});
    await page.send('Page.navigate', {url});
    const line = await page.evaluate(`(async () => {
      while (!(window.profile && profile.firstDraw)) await new Promise((wake) => setTimeout(wake, 5));
      const files = performance.getEntriesByType('resource').map((e) =>
          e.name.split('/').pop() + ' ' + e.startTime.toFixed(1) + '-' + e.responseEnd.toFixed(1));
      const spent = Object.keys(profile.spent).map((name) =>
          name + ' ' + profile.spent[name].toFixed(1) + ' (' + profile.calls[name] + ')');
      return profile.marks.join(', ') + '; files: ' + files.join(', ') + '; spent: ' +
          spent.join(', ');
    })()`);
    if (load > 0) console.log(`load ${load}: ${line}`);
    await browser.send('Target.closeTarget', {targetId: page.targetId});
    page.off();
  }
} finally {
  await browser.close();
  await site.close();
}
