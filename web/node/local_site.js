// The built site served on the loopback address for a headless browser, as the browser tests
// (tests/browser) and bench/wasm use it: the site's own files with their types and nothing else,
// without the headers that isolate a page from other origins, so that the site's service worker
// provides them as it must for a server that does not (or, for a test, with them). Also the
// flags with which both start Debian's Chromium.
'use strict';

const fs = require('fs');
const http = require('http');
const path = require('path');

const kTypes = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript',
  '.mjs': 'text/javascript',
  '.css': 'text/css',
  '.wasm': 'application/wasm',
  '.svg': 'image/svg+xml',
};

// The headers with which a server isolates the pages itself.
const kIsolationHeaders = {
  'Cross-Origin-Opener-Policy': 'same-origin',
  'Cross-Origin-Embedder-Policy': 'require-corp',
};

// The path of the file that a request's target names under `top`, or null where the target
// cannot be decoded (a bad percent escape, an address that is no URL) or names a file outside.
function fileOf(top, target) {
  let pathname;
  try {
    pathname = decodeURIComponent(new URL(target, 'http://localhost').pathname);
  } catch (error) {
    if (error instanceof URIError || error instanceof TypeError) return null;
    throw error;
  }
  if (pathname.includes('\0')) return null;
  const file = path.join(top, path.normalize(pathname));
  return file === top || file.startsWith(top + path.sep) ? {pathname, file} : null;
}

// Serves the folder `root` on 127.0.0.1 at a free port; resolves to the listening server. With
// `isolating`, every answer carries the isolation headers, as a server configured for the site
// sends them. The server's `answers` (a Map from a path such as /programs/greetecho.wasm to a
// Buffer, or to null for 404) stand in for the site's files at those paths, for a test of a
// file gone wrong. A request that cannot be decoded is answered 400, one that is not a GET or
// HEAD 405, and a file that cannot be read ends its answer; the server serves on.
function serveSite(root, {isolating = false} = {}) {
  const top = path.resolve(root);
  const headers = isolating ? kIsolationHeaders : {};
  const answers = new Map();
  const server = http.createServer((request, response) => {
    if (request.method !== 'GET' && request.method !== 'HEAD') {
      response.writeHead(405, {...headers, Allow: 'GET, HEAD'});
      response.end();
      return;
    }
    const target = fileOf(top, request.url);
    if (target === null) {
      response.writeHead(400, headers);
      response.end();
      return;
    }
    const type = kTypes[path.extname(target.pathname)] || 'text/plain';
    if (answers.has(target.pathname)) {
      const body = answers.get(target.pathname);
      response.writeHead(body === null ? 404 : 200, {...headers, 'Content-Type': type});
      response.end(body === null || request.method === 'HEAD' ? undefined : body);
      return;
    }
    let stat = null;
    try {
      stat = fs.statSync(target.file);
    } catch (error) {
      // No such file, or none that can be read: 404 below.
    }
    if (stat === null || !stat.isFile()) {
      response.writeHead(404, headers);
      response.end();
      return;
    }
    response.writeHead(200, {...headers, 'Content-Type': type, 'Content-Length': stat.size});
    if (request.method === 'HEAD') {
      response.end();
      return;
    }
    const file = fs.createReadStream(target.file);
    file.on('error', () => response.destroy());
    file.pipe(response);
  });
  server.answers = answers;
  return new Promise((resolve) => {
    server.listen(0, '127.0.0.1', () => resolve(server));
  });
}

// Headless, and quiet: nothing of the browser's own reaches the network, and a new window does
// not build the browser's own pop-up of its address bar, a page of some 300 files of
// Chromium's that headless Chromium 156 loads for each new window, on the same two cores as the
// page under test, while that page loads.
const kChromiumFlags = [
  '--headless', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
  '--disable-background-networking', '--disable-component-update', '--disable-sync',
  '--disable-features=WebUIOmniboxPopup,WebUIOmniboxAimPopup,WebUIOmniboxFullPopup',
];

module.exports = {serveSite, kChromiumFlags};
