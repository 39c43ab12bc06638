// Made at build time for each page of the site: the page with its Content-Security-Policy, which
// lets the page run its own files' scripts and its own inline scripts alone, each inline script
// allowed by the SHA-256 hash of its text, and WebAssembly be compiled. The page holds the policy
// in a <meta http-equiv> element, so that any static server serves it; the element's content
// in the source is the mark @CONTENT_POLICY@, which this replaces.
//
//   node content_policy.js PAGE OUTPUT
'use strict';

const crypto = require('crypto');
const fs = require('fs');
const path = require('path');

const kMark = '@CONTENT_POLICY@';

// The page's own files and nothing else, but for the styles that xterm.js sets in elements of
// its own (a <style> element made at run time, which no hash can name). No plugins, no <base>,
// no form that sends anything anywhere.
function policy(inlineScripts) {
  const hashes = inlineScripts.map(
      (text) => `'sha256-${crypto.createHash('sha256').update(text, 'utf8').digest('base64')}'`);
  return [
    "default-src 'self'",
    ["script-src 'self'", "'wasm-unsafe-eval'", ...hashes].join(' '),
    "style-src 'self' 'unsafe-inline'",
    "object-src 'none'",
    "base-uri 'none'",
    "form-action 'none'",
  ].join('; ');
}

// The text of each inline script of the page, exactly as the browser hashes it: what lies
// between <script ...> and </script>, for a script without a src attribute.
function inlineScripts(html) {
  const scripts = [];
  for (const match of html.matchAll(/<script(\s[^>]*)?>([\s\S]*?)<\/script\s*>/gi)) {
    if (!/\ssrc\s*=/i.test(match[1] || '')) scripts.push(match[2]);
  }
  return scripts;
}

function main() {
  const [page, output] = process.argv.slice(2);
  if (!output) {
    console.error('usage: content_policy.js PAGE OUTPUT');
    process.exit(2);
  }
  const html = fs.readFileSync(page, 'utf8');
  const marks = html.split(kMark).length - 1;
  const element = /<meta http-equiv="Content-Security-Policy" content="@CONTENT_POLICY@">/;
  if (marks !== 1 || !element.test(html)) {
    console.error(`content_policy.js: ${page} must hold one <meta http-equiv=` +
                  `"Content-Security-Policy" content="${kMark}">`);
    process.exit(1);
  }
  // The policy holds from its element on: no script may come before it.
  if (html.search(/<script/i) >= 0 && html.search(/<script/i) < html.indexOf(kMark)) {
    console.error(`content_policy.js: ${page} has a script before its policy`);
    process.exit(1);
  }
  fs.mkdirSync(path.dirname(output), {recursive: true});
  fs.writeFileSync(output, html.replace(kMark, policy(inlineScripts(html))));
}

main();
