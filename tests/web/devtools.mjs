// SPDX-License-Identifier: MIT
// devtools.mjs -- a small DevTools-protocol client: starts headless Chromium on a pipe, opens a
// page, sends commands and waits for events; a static file server on 127.0.0.1; PNG reading
import {spawn, execFileSync} from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';

// The browser: $WOBBLER_CHROMIUM, else the first of the usual names on PATH.
export function findChromium() {
  if (process.env.WOBBLER_CHROMIUM) return process.env.WOBBLER_CHROMIUM;
  for (const name of ['chromium', 'chromium-browser', 'google-chrome']) {
    for (const dir of (process.env.PATH || '').split(path.delimiter)) {
      const file = path.join(dir, name);
      try {
        fs.accessSync(file, fs.constants.X_OK);
        return file;
      } catch {}
    }
  }
  throw new Error('no chromium on PATH (Debian: apt-get install chromium; or set WOBBLER_CHROMIUM)');
}

export class Browser {
  constructor(child, profile) {
    this.child = child;
    this.profile = profile;
    this.nextId = 1;
    this.pending = new Map();
    this.listeners = new Set();
    this.exited = false;
    let buffered = '';
    child.stdio[4].on('data', (chunk) => {
      buffered += chunk.toString('utf8');
      let end;
      while ((end = buffered.indexOf('\0')) >= 0) {
        const message = JSON.parse(buffered.slice(0, end));
        buffered = buffered.slice(end + 1);
        this.dispatch(message);
      }
    });
    child.on('exit', (code, signal) => {
      this.exited = true;
      for (const {reject} of this.pending.values())
        reject(new Error(`chromium ended (${signal || code})`));
      this.pending.clear();
    });
  }

  static async launch({width = 1024, height = 768, extraArgs = []} = {}) {
    const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'wobbler-chromium-'));
    const args = [
      '--headless', '--remote-debugging-pipe', `--user-data-dir=${profile}`,
      // WebGL on the processor: SwiftShader through ANGLE.
      '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
      // This machine has no network but loopback: nothing may reach out.
      '--no-first-run', '--disable-background-networking', '--disable-component-update',
      '--disable-sync', '--disable-quic', '--disable-default-apps', '--no-default-browser-check',
      // A hidden headless page is still a page at full speed: the test decides what is hidden.
      '--disable-background-timer-throttling', '--disable-renderer-backgrounding',
      '--disable-backgrounding-occluded-windows',
      // Containers often give /dev/shm a few megabytes; Chromium then crashes on big frames.
      '--disable-dev-shm-usage',
      `--window-size=${width},${height}`,
      ...extraArgs,
    ];
    // Chromium refuses to start as root with its sandbox; users are never root.
    if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
    const child = spawn(findChromium(), [...args, 'about:blank'],
                        {stdio: ['ignore', 'ignore', 'pipe', 'pipe', 'pipe']});
    let errors = '';
    child.stderr.on('data', (d) => { errors = (errors + d).slice(-4000); });
    const browser = new Browser(child, profile);
    browser.stderrTail = () => errors;
    await browser.send('Target.setDiscoverTargets', {discover: true});
    return browser;
  }

  dispatch(message) {
    if (message.id !== undefined) {
      const waiter = this.pending.get(message.id);
      if (!waiter) return;
      this.pending.delete(message.id);
      if (message.error) waiter.reject(new Error(`${waiter.method}: ${message.error.message}`));
      else waiter.resolve(message.result);
      return;
    }
    for (const listener of [...this.listeners]) listener(message);
  }

  // A command's answer; a failure when it has none within ms (a page that crashed or hangs
  // answers nothing).
  send(method, params = {}, sessionId = undefined, ms = 180000) {
    if (this.exited) return Promise.reject(new Error('chromium has ended'));
    const id = this.nextId++;
    const message = {id, method, params};
    if (sessionId) message.sessionId = sessionId;
    return new Promise((resolve, reject) => {
      const timer = setTimeout(() => {
        this.pending.delete(id);
        reject(new Error(`${method}: no answer within ${ms / 1000} s`));
      }, ms);
      const done = (f) => (value) => {
        clearTimeout(timer);
        f(value);
      };
      this.pending.set(id, {resolve: done(resolve), reject: done(reject), method});
      this.child.stdio[3].write(JSON.stringify(message) + '\0');
    });
  }

  on(listener) {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  }

  async close() {
    if (!this.exited) {
      const ended = new Promise((resolve) => this.child.once('exit', resolve));
      this.send('Browser.close').catch(() => {});
      const timer = setTimeout(() => this.child.kill('SIGKILL'), 10000);
      await ended;
      clearTimeout(timer);
    }
    fs.rmSync(this.profile, {recursive: true, force: true});
  }
}

// One page (a target) with its session: commands, and its events as they come.
export class Page {
  constructor(browser, sessionId) {
    this.browser = browser;
    this.sessionId = sessionId;
    this.waiters = [];
    this.off = browser.on((message) => {
      if (message.sessionId !== sessionId) return;
      if (this.onEvent) this.onEvent(message);
      for (const waiter of [...this.waiters]) {
        if (waiter.match(message)) {
          this.waiters.splice(this.waiters.indexOf(waiter), 1);
          waiter.resolve(message);
        }
      }
    });
  }

  static async open(browser) {
    const {targetId} = await browser.send('Target.createTarget', {url: 'about:blank'});
    const {sessionId} = await browser.send('Target.attachToTarget', {targetId, flatten: true});
    const page = new Page(browser, sessionId);
    page.targetId = targetId;
    return page;
  }

  send(method, params = {}) {
    return this.browser.send(method, params, this.sessionId);
  }

  // The first event for which match(message) holds, within ms, or a failure naming what.
  waitFor(what, match, ms) {
    return new Promise((resolve, reject) => {
      const waiter = {match, resolve: (m) => { clearTimeout(timer); resolve(m); }};
      const timer = setTimeout(() => {
        this.waiters.splice(this.waiters.indexOf(waiter), 1);
        reject(new Error(`no ${what} within ${ms / 1000} s`));
      }, ms);
      this.waiters.push(waiter);
    });
  }

  // An expression's value in the page; a promise is awaited.
  async evaluate(expression) {
    const result = await this.send('Runtime.evaluate',
                                   {expression, awaitPromise: true, returnByValue: true});
    if (result.exceptionDetails) {
      const d = result.exceptionDetails;
      throw new Error(`in the page: ${d.exception ? d.exception.description : d.text}`);
    }
    return result.result.value;
  }
}

// ------------------------------------------------------------------ cases

// The failed cases' names, in their order.
const failures = [];
// WOBBLER_WEB_ONLY=REGEX runs the cases whose names match, while working on them.
const only = process.env.WOBBLER_WEB_ONLY ? new RegExp(process.env.WOBBLER_WEB_ONLY) : null;

// One case: its line says ok or FAIL with why; a failure does not stop the cases after it.
export async function testCase(name, body) {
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

export function expect(condition, what) {
  if (!condition) throw new Error(what);
}

// The last line of a program of cases; its status says whether any failed.
export function finishCases() {
  if (failures.length) {
    console.log(`${failures.length} failed: ${failures.join(', ')}`);
    process.exit(1);
  }
  console.log('all passed');
}

// ------------------------------------------------------------------ serving the page

const types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.data': 'application/octet-stream', '.ico': 'image/x-icon', '.png': 'image/png',
};

// The folder on a free port of 127.0.0.1; resolves to {url, close}.
export function serve(folder) {
  const root = path.resolve(folder);
  const server = http.createServer((request, response) => {
    const name = decodeURIComponent(new URL(request.url, 'http://x').pathname);
    const file = path.resolve(root, '.' + (name.endsWith('/') ? name + 'index.html' : name));
    if (!file.startsWith(root + path.sep)) {
      response.writeHead(403).end();
      return;
    }
    fs.readFile(file, (error, body) => {
      if (error) {
        response.writeHead(404).end();
        return;
      }
      response.writeHead(200, {'Content-Type': types[path.extname(file)] || 'application/octet-stream',
                               'Cache-Control': 'no-store'});
      response.end(body);
    });
  });
  return new Promise((resolve, reject) => {
    server.on('error', reject);
    server.listen(0, '127.0.0.1', () => {
      const {port} = server.address();
      resolve({url: `http://127.0.0.1:${port}/`,
               close: () => new Promise((done) => server.close(done))});
    });
  });
}

// ------------------------------------------------------------------ pictures

// An 8-bit, non-interlaced PNG of grey, RGB or RGBA pixels as {width, height, rgb}.
export function readPng(bytes) {
  const signature = '89504e470d0a1a0a';
  if (bytes.subarray(0, 8).toString('hex') !== signature) throw new Error('not a PNG');
  let offset = 8, width = 0, height = 0, depth = 0, colour = 0, interlace = 0;
  const idat = [];
  while (offset < bytes.length) {
    const length = bytes.readUInt32BE(offset);
    const type = bytes.toString('latin1', offset + 4, offset + 8);
    const data = bytes.subarray(offset + 8, offset + 8 + length);
    if (type === 'IHDR') {
      width = data.readUInt32BE(0);
      height = data.readUInt32BE(4);
      depth = data[8];
      colour = data[9];
      interlace = data[12];
    } else if (type === 'IDAT') {
      idat.push(data);
    } else if (type === 'IEND') {
      break;
    }
    offset += 12 + length;
  }
  const channels = {0: 1, 2: 3, 4: 2, 6: 4}[colour];
  if (depth !== 8 || !channels || interlace)
    throw new Error(`PNG of depth ${depth}, colour type ${colour}, interlace ${interlace}: not read`);
  const raw = zlib.inflateSync(Buffer.concat(idat));
  const stride = width * channels;
  const pixels = Buffer.alloc(stride * height);
  for (let y = 0; y < height; y++) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    const out = pixels.subarray(y * stride, (y + 1) * stride);
    const up = y > 0 ? pixels.subarray((y - 1) * stride, y * stride) : Buffer.alloc(stride);
    for (let i = 0; i < stride; i++) {
      const a = i >= channels ? out[i - channels] : 0, b = up[i];
      const c = i >= channels ? up[i - channels] : 0;
      let value = line[i];
      if (filter === 1) value += a;
      else if (filter === 2) value += b;
      else if (filter === 3) value += (a + b) >> 1;
      else if (filter === 4) {
        const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
        value += pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      out[i] = value & 255;
    }
  }
  const rgb = Buffer.alloc(width * height * 3);
  for (let p = 0; p < width * height; p++) {
    for (let k = 0; k < 3; k++)
      rgb[p * 3 + k] = channels >= 3 ? pixels[p * channels + k] : pixels[p * channels];
  }
  return {width, height, rgb};
}

// An RGB picture as a PNG file.
export function writePng(file, {width, height, rgb}) {
  const raw = Buffer.alloc((width * 3 + 1) * height);
  for (let y = 0; y < height; y++)
    rgb.copy(raw, y * (width * 3 + 1) + 1, y * width * 3, (y + 1) * width * 3);
  const crcTable = [];
  for (let n = 0; n < 256; n++) {
    let c = n;
    for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
    crcTable[n] = c >>> 0;
  }
  const chunk = (type, data) => {
    const head = Buffer.alloc(8);
    head.writeUInt32BE(data.length, 0);
    head.write(type, 4, 'latin1');
    let crc = 0xffffffff;
    for (const byte of Buffer.concat([head.subarray(4), data]))
      crc = crcTable[(crc ^ byte) & 255] ^ (crc >>> 8);
    const tail = Buffer.alloc(4);
    tail.writeUInt32BE((crc ^ 0xffffffff) >>> 0, 0);
    return Buffer.concat([head, data, tail]);
  };
  const header = Buffer.alloc(13);
  header.writeUInt32BE(width, 0);
  header.writeUInt32BE(height, 4);
  header[8] = 8;
  header[9] = 2;
  fs.writeFileSync(file, Buffer.concat([
    Buffer.from('89504e470d0a1a0a', 'hex'), chunk('IHDR', header),
    chunk('IDAT', zlib.deflateSync(raw)), chunk('IEND', Buffer.alloc(0))]));
}

// Pixels with a channel more than tolerance levels apart, outside the masked rectangles.
export function differingPixels(a, b, tolerance, masks = []) {
  let count = 0;
  for (let y = 0; y < a.height; y++) {
    for (let x = 0; x < a.width; x++) {
      if (masks.some((m) => x >= m.x && x < m.x + m.w && y >= m.y && y < m.y + m.h)) continue;
      const p = (y * a.width + x) * 3;
      if (Math.abs(a.rgb[p] - b.rgb[p]) > tolerance || Math.abs(a.rgb[p + 1] - b.rgb[p + 1]) > tolerance ||
          Math.abs(a.rgb[p + 2] - b.rgb[p + 2]) > tolerance)
        count++;
    }
  }
  return count;
}

export {execFileSync};
