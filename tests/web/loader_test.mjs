// SPDX-License-Identifier: MIT
// loader_test.mjs -- the page's start in headless Chromium when the site is served badly: each
// of the program, the wasm and the data missing, cut short, or half of it sent as the whole, and
// the page opened as a file, each end in a message that says what to do; and served in the odd
// ways real hosts serve it (the wasm with another type, the gzipped copies unpacked on the way,
// a browser that cannot unpack them) the game starts, each file fetched once
//
// Usage: node loader_test.mjs SITE_DIR
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import {Browser, Page, expect, finishCases, testCase} from './devtools.mjs';

const [siteDir] = process.argv.slice(2);
if (!siteDir) {
  console.error('usage: node loader_test.mjs SITE_DIR');
  process.exit(2);
}
const root = path.resolve(siteDir);
// A failed start must say so within this: a bound on a hang, not a speed test.
const messageMs = 5000;
// A start that works, on 2 busy cores.
const startMs = 120000;

const types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.data': 'application/octet-stream', '.gz': 'application/gzip', '.ico': 'image/x-icon',
  '.png': 'image/png',
};

// The site on 127.0.0.1 as a host with the given faults serves it. faults maps a file's name
// (its gzipped copy included) to 'missing' (404), 'cut' (the full length announced, half of it
// sent, the connection closed) or 'short' (half of the file, sent as if it were all); wrongWasmType serves .wasm as a plain download; unpackGzip
// sends each .gz file as the file itself with Content-Encoding: gzip. Every request is counted.
function serveWith({faults = {}, wrongWasmType = false, unpackGzip = false} = {}) {
  const requests = {};
  const server = http.createServer((request, response) => {
    const name = decodeURIComponent(new URL(request.url, 'http://x').pathname).replace(/^\//, '') ||
                 'index.html';
    requests[name] = (requests[name] || 0) + 1;
    const file = path.resolve(root, name);
    const fault = faults[name.replace(/\.gz$/, '')];
    if (!file.startsWith(root + path.sep) || fault === 'missing' || !fs.existsSync(file)) {
      response.writeHead(404, {'Content-Type': 'text/plain'}).end('not found');
      return;
    }
    const body = fs.readFileSync(file);
    let type = types[path.extname(file)] || 'application/octet-stream';
    const headers = {'Cache-Control': 'no-store', 'Content-Length': body.length};
    if (wrongWasmType && /\.wasm(\.gz)?$/.test(name)) type = 'application/octet-stream';
    if (unpackGzip && name.endsWith('.gz')) {
      type = types[path.extname(name.slice(0, -3))] || 'application/octet-stream';
      headers['Content-Encoding'] = 'gzip';
    }
    headers['Content-Type'] = type;
    if (fault === 'cut') {
      response.writeHead(200, headers);
      response.write(body.subarray(0, body.length >> 1));
      // Flushed, then the connection goes: the browser sees a body shorter than announced.
      setTimeout(() => response.socket.destroy(), 50);
      return;
    }
    if (fault === 'short') {
      headers['Content-Length'] = body.length >> 1;
      response.writeHead(200, headers).end(body.subarray(0, body.length >> 1));
      return;
    }
    response.writeHead(200, headers).end(body);
  });
  return new Promise((resolve) => {
    server.listen(0, '127.0.0.1', () => resolve({
      url: `http://127.0.0.1:${server.address().port}/`, requests,
      close: () => new Promise((done) => { server.closeAllConnections(); server.close(done); }),
    }));
  });
}

// The page's note and whether the game is drawing, polled from outside until done(state)
// holds or ms have passed since the navigation was asked for.
async function watch(browser, url, done, ms, prelude = '') {
  const page = await Page.open(browser);
  try {
    await page.send('Page.enable');
    await page.send('Runtime.enable');
    if (prelude) await page.send('Page.addScriptToEvaluateOnNewDocument', {source: prelude});
    const asked = Date.now();
    await page.send('Page.navigate', {url});
    let state = {note: '', hidden: false};
    while (Date.now() - asked < ms) {
      try {
        state = await page.evaluate(`(() => { const n = document.getElementById('note');
            return n ? {note: n.textContent, hidden: n.hidden,
                        running: !!(window.Module && Module.canvas && Module.canvas.width > 300)}
                     : {note: '', hidden: false, running: false}; })()`);
      } catch {
        // Between documents: asked again.
      }
      if (done(state)) return {...state, ms: Date.now() - asked};
      await new Promise((wake) => setTimeout(wake, 50));
    }
    throw new Error(`after ${ms / 1000} s the page says "${state.note}"`);
  } finally {
    await browser.send('Target.closeTarget', {targetId: page.targetId});
    page.off();
  }
}

// What a message must say: the file (for a download), and the way out.
const failedDownloads = [];
for (const file of ['wobbler.js', 'wobbler.wasm', 'wobbler.data'])
  for (const fault of ['missing', 'cut', 'short']) failedDownloads.push({file, fault});

const browser = await Browser.launch();
try {
  for (const {file, fault} of failedDownloads) {
    const what = {missing: 'missing', cut: 'cut short', short: 'half of it sent as the whole'}[fault];
    await testCase(`${file} ${what}: a message within ` +
                   `${messageMs / 1000} s`, async () => {
      const site = await serveWith({faults: {[file]: fault}});
      try {
        const said = await watch(browser, site.url, (s) => s.note.includes('could not'), messageMs);
        expect(said.note.includes(file), `the message does not name ${file}: "${said.note}"`);
        expect(/reload the page/i.test(said.note) && said.note.includes('python3 -m http.server'),
               `the message does not say what to do: "${said.note}"`);
        console.log(`      after ${said.ms} ms: ${said.note.slice(0, 90)}…`);
      } finally {
        await site.close();
      }
    });
  }

  await testCase(`opened as a file: a message within ${messageMs / 1000} s`, async () => {
    const said = await watch(browser, 'file://' + path.join(root, 'index.html'),
                             (s) => s.note.includes('python3 -m http.server'), messageMs);
    expect(/HTTP/.test(said.note), `the message does not say to serve over HTTP: "${said.note}"`);
  });

  // Hosts as they are: each serves the page the game starts from, fetching every file once.
  const hosts = [
    ['the wasm served as a plain download', {wrongWasmType: true}, ''],
    ['the gzipped copies unpacked by the host (Content-Encoding)', {unpackGzip: true}, ''],
    ['a browser that cannot unpack gzip itself', {}, 'delete window.DecompressionStream;'],
  ];
  for (const [name, how, prelude] of hosts) {
    await testCase(`${name}: the game starts, each file fetched once`, async () => {
      const site = await serveWith(how);
      try {
        await watch(browser, site.url, (s) => s.running && s.hidden, startMs, prelude);
        const fetched = Object.entries(site.requests).filter(([n]) => /^wobbler\.(js|wasm|data)/.test(n));
        expect(fetched.length === 3 && fetched.every(([, count]) => count === 1),
               `requests: ${JSON.stringify(site.requests)}`);
        // The script as it is; the wasm and the data gzipped, or as they are for a browser
        // without DecompressionStream.
        const plain = prelude !== '';
        expect(fetched.every(([n]) => n.endsWith('.gz') === (!plain && !n.endsWith('.js'))),
               `fetched ${fetched.map(([n]) => n).join(', ')}`);
      } finally {
        await site.close();
      }
    });
  }
} finally {
  await browser.close();
}

finishCases();
