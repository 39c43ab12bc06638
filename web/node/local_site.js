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

// Serves the folder `root` on 127.0.0.1 at a free port; resolves to the listening server. With
// `isolating`, every answer carries the isolation headers, as a server configured for the site
// sends them. The server's `answers` (a Map from a path such as /programs/greetecho.wasm to a
// Buffer, or to null for 404) stand in for the site's files at those paths, for a test of a
// file gone wrong.
function serveSite(root, {isolating = false} = {}) {
  const top = path.resolve(root);
  const headers = isolating ? kIsolationHeaders : {};
  const answers = new Map();
  const server = http.createServer((request, response) => {
    const url = new URL(request.url, 'http://localhost');
    const type = kTypes[path.extname(url.pathname)] || 'text/plain';
    if (answers.has(url.pathname)) {
      const body = answers.get(url.pathname);
      response.writeHead(body === null ? 404 : 200, {...headers, 'Content-Type': type});
      response.end(body === null ? undefined : body);
      return;
    }
    const file = path.join(top, path.normalize(decodeURIComponent(url.pathname)));
    if (!file.startsWith(top) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      response.writeHead(404, headers);
      response.end();
      return;
    }
    response.writeHead(200, {...headers, 'Content-Type': type});
    fs.createReadStream(file).pipe(response);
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
