// SPDX-License-Identifier: MIT
// siteserver.mjs -- the web page's folder served on 127.0.0.1 as a plain host serves it, for the
// page's bench and its start profile
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';

// The site as a plain host serves it (no compression, nothing cached), with a watcher script put
// at the head of the page, so that a page the browser opens by itself carries it too.
export function serveWithWatcher(folder, watcher) {
  const root = path.resolve(folder);
  const types = {'.html': 'text/html; charset=utf-8', '.js': 'text/javascript',
                 '.wasm': 'application/wasm', '.png': 'image/png', '.ico': 'image/x-icon'};
  const server = http.createServer((request, response) => {
    const name = decodeURIComponent(new URL(request.url, 'http://x').pathname);
    const file = path.resolve(root, '.' + (name.endsWith('/') ? name + 'index.html' : name));
    if (!file.startsWith(root + path.sep) || !fs.existsSync(file)) {
      response.writeHead(404).end();
      return;
    }
    let body = fs.readFileSync(file);
    if (file.endsWith('.html'))
      body = Buffer.from(body.toString('utf8').replace('<head>', `<head><script>${watcher}</script>`));
    response.writeHead(200, {'Content-Type': types[path.extname(file)] || 'application/octet-stream',
                             'Content-Length': body.length, 'Cache-Control': 'no-store'});
    response.end(body);
  });
  return listen(server);
}

// The server on a free port of 127.0.0.1; resolves to {url, port, close}.
export function listen(server) {
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve({
    url: `http://127.0.0.1:${server.address().port}/`, port: server.address().port,
    close: () => new Promise((done) => { server.closeAllConnections?.(); server.close(done); }),
  })));
}
