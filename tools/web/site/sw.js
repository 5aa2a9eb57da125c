// Keeps the game playable offline after the first visit: the site's files are cached when the
// worker installs and served from the cache first. VERSION is replaced by the build with a hash of
// the files, so a new build replaces the old copy.
const VERSION = 'deepdeck-@VERSION@';
const FILES = ['./', 'index.html', 'boot.js', 'deepdeck-web.js', 'deepdeck-web.wasm', 'deepdeck-web.data',
  'manifest.webmanifest', 'icon-192.png', 'icon-512.png'];

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(VERSION).then((cache) => cache.addAll(FILES)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((keys) => Promise.all(keys.filter((k) => k !== VERSION).map((k) => caches.delete(k))))
    .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (event) => {
  if (event.request.method !== 'GET') return;
  event.respondWith(caches.open(VERSION).then((cache) =>
    cache.match(event.request, { ignoreSearch: true }).then((hit) => hit || fetch(event.request))));
});
