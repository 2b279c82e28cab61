// Keeps the static site for use without a network. The cache is named after the build, so a
// new build installs beside the old one and takes over when it activates; the old cache goes.
const VERSION = '@SITE_VERSION@';
const CACHE = `tolmark-site-${VERSION}`;
const FILES = [
  '@SITE_FILES@',
];

self.addEventListener('install', (event) => {
  event.waitUntil(
    caches.open(CACHE).then((cache) => cache.addAll(FILES.map((file) => new Request(file, { cache: 'reload' }))))
      .then(() => self.skipWaiting()),
  );
});

self.addEventListener('activate', (event) => {
  event.waitUntil(
    caches.keys()
      .then((names) => Promise.all(names.filter((name) => name.startsWith('tolmark-site-') && name !== CACHE).map((name) => caches.delete(name))))
      .then(() => self.clients.claim()),
  );
});

// The site's own files come from the cache; everything else (the API, when a server is there)
// is left to the network, untouched.
const PATHS = new Set(FILES.map((file) => new URL(file, self.location).pathname));

self.addEventListener('fetch', (event) => {
  if (event.request.method !== 'GET') return;
  const url = new URL(event.request.url);
  if (url.origin !== self.location.origin || !PATHS.has(url.pathname)) return;
  event.respondWith(
    caches.open(CACHE)
      .then((cache) => cache.match(event.request, { ignoreSearch: true }))
      .then((kept) => kept || fetch(event.request)),
  );
});
