// The page's service worker: keeps the page, its manifest and its icons in a cache named after
// the build, so that the page opens with the server gone. While the server answers, its files
// are taken (a new build at once); without it, the build kept last.
'use strict';

const CacheName = 'pq35-@PQ35_BUILD@';
const Files = ['pq35.html', 'pq35.webmanifest', 'pq35-icon.svg', 'pq35-icon-192.png',
               'pq35-icon-512.png'];

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CacheName)
      // Past the HTTP cache, so that this build's files are kept, not an earlier one's.
      .then((cache) => cache.addAll(Files.map((file) => new Request(file, {cache: 'reload'}))))
      .then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
      .then((names) => Promise.all(names
          .filter((name) => name.startsWith('pq35-') && name !== CacheName)
          .map((name) => caches.delete(name))))
      .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET') {
    return;
  }
  const url = new URL(request.url);
  const scope = new URL(self.registration.scope);
  if (url.origin !== scope.origin || !url.pathname.startsWith(scope.pathname)) {
    return;
  }
  let file = url.pathname.slice(scope.pathname.length);
  if (file === '' && request.mode === 'navigate') {
    file = 'pq35.html';
  }
  if (!Files.includes(file)) {
    return;
  }
  event.respondWith(fetch(request).catch(() => caches.open(CacheName)
      .then((cache) => cache.match(file))
      .then((kept) => kept || Response.error())));
});
