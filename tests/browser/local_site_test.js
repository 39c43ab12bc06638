// The server of the browser tests and of bench/wasm (web/node/local_site.js), which one test
// server shares with a whole case: requests that it cannot decode, or that name a file outside
// its folder, or that are no GET, are answered with an error, and it goes on serving the site's
// files. Each request goes over a socket of its own as raw bytes, as a browser or anything else
// on the machine could send it.
//
//   node local_site_test.js
'use strict';

const assert = require('assert/strict');
const fs = require('fs');
const net = require('net');
const os = require('os');
const path = require('path');

const {serveSite} = require('../../web/node/local_site.js');

// Sends `request` (its request line; the headers are added) and resolves to the answer's status
// and body, once the server has closed the connection.
function send(port, requestLine) {
  return new Promise((resolve, reject) => {
    const socket = net.connect(port, '127.0.0.1');
    const chunks = [];
    socket.on('data', (chunk) => chunks.push(chunk));
    socket.on('error', reject);
    socket.on('end', () => {
      const answer = Buffer.concat(chunks).toString('latin1');
      const status = /^HTTP\/1\.1 (\d{3}) /.exec(answer);
      const body = answer.slice(answer.indexOf('\r\n\r\n') + 4);
      resolve({status: status ? Number(status[1]) : null, body, answer});
    });
    // The server closes the connection after its answer (a socket ended here first could be
    // closed before an answer that takes a moment).
    socket.write(`${requestLine}\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n`, 'latin1');
  });
}

async function main() {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'local-site-test-'));
  const site = path.join(folder, 'site');
  fs.mkdirSync(path.join(site, 'programs'), {recursive: true});
  fs.writeFileSync(path.join(site, 'index.html'), '<!DOCTYPE html><title>index</title>');
  fs.writeFileSync(path.join(site, 'programs', 'p.wasm'), Buffer.from([0, 0x61, 0x73, 0x6d]));
  // Beside the site's folder, and one whose name starts as the site's does: neither is served.
  fs.writeFileSync(path.join(folder, 'secret.txt'), 'not of the site');
  fs.mkdirSync(path.join(folder, 'site-other'));
  fs.writeFileSync(path.join(folder, 'site-other', 'secret.txt'), 'not of the site');

  const server = await serveSite(site);
  const port = server.address().port;
  try {
    const rows = [
      // Undecodable: a cut percent escape, one that is no UTF-8, an address that is no URL.
      ['GET /%E0%A4%A HTTP/1.1', 400],
      ['GET /%FF.html HTTP/1.1', 400],
      ['GET http://[::1 HTTP/1.1', 400],
      ['GET /index.html%00.txt HTTP/1.1', 400],
      // Outside the site's folder, however spelled.
      ['GET /../secret.txt HTTP/1.1', 404],
      ['GET /%2e%2e/secret.txt HTTP/1.1', 404],
      ['GET /..%2fsecret.txt HTTP/1.1', 404],
      ['GET /%2e%2e%2fsite-other/secret.txt HTTP/1.1', 404],
      ['GET /programs HTTP/1.1', 404],
      ['POST /index.html HTTP/1.1', 405],
      ['DELETE /index.html HTTP/1.1', 405],
    ];
    for (const [request, status] of rows) {
      const answer = await send(port, request);
      assert.equal(answer.status, status, `${request}:\n${answer.answer}`);
      assert.doesNotMatch(answer.body, /not of the site/, request);
    }
    // After all of them the server still serves the site.
    const index = await send(port, 'GET /index.html HTTP/1.1');
    assert.equal(index.status, 200);
    assert.equal(index.body, '<!DOCTYPE html><title>index</title>');
    assert.match(index.answer, /\r\nContent-Type: text\/html; charset=utf-8\r\n/i);
    const module = await send(port, 'GET /programs/p.wasm?program=p HTTP/1.1');
    assert.equal(module.status, 200);
    assert.match(module.answer, /\r\nContent-Type: application\/wasm\r\n/i);
    const head = await send(port, 'HEAD /index.html HTTP/1.1');
    assert.equal(head.status, 200);
    assert.equal(head.body, '');
  } finally {
    server.close();
    fs.rmSync(folder, {recursive: true, force: true});
  }
}

main().then(() => console.log('local_site: passed'), (error) => {
  console.error(`local_site: ${error.stack || error}`);
  process.exit(1);
});
