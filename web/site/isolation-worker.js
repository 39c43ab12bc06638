// The site's service worker: serves the site's own files with the headers that isolate the page
// from other origins (Cross-Origin-Opener-Policy and Cross-Origin-Embedder-Policy), which a
// page needs for a buffer shared with its Worker, where the server does not send them (as
// `python3 -m http.server` does not). It changes nothing else: the files come from the server.
'use strict';

// Only the documents and the Worker's script need the headers: the page's other files are the
// site's own, which an isolated page may load as they come. Where the browser takes routes
// (Chromium's static routing), they go to the server without this worker, which then costs a
// page's load nothing but for those two.
const kOwnRequests = {or: [{requestMode: 'navigate'}, {requestDestination: 'worker'}]};

self.addEventListener('install', (event) => {
  if (event.addRoutes) {
    event.waitUntil(event.addRoutes({condition: {not: kOwnRequests}, source: 'network'})
        .catch((error) => console.warn(`isolation-worker.js: no routes: ${error}`)));
  }
  self.skipWaiting();
});
self.addEventListener('activate', (event) => event.waitUntil(self.clients.claim()));

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  if (request.mode !== 'navigate' && request.destination !== 'worker') return;
  event.respondWith(fetch(request).then((response) => {
    if (response.status === 0) return response;
    const headers = new Headers(response.headers);
    headers.set('Cross-Origin-Opener-Policy', 'same-origin');
    headers.set('Cross-Origin-Embedder-Policy', 'require-corp');
    return new Response(response.body,
                        {status: response.status, statusText: response.statusText, headers});
  }));
});
