// The page's service worker: keeps the game (the page, the program, the first asset package) so that a
// second visit starts from the cache and plays without a network, and keeps each streamed song once it
// came. tools/web/build writes the build's version and file list over the two names below; a new build
// is a new version, whose cache replaces the old one when it takes over. Songs downloaded from the CDN
// are not kept here: the game stores them in its data folder (IndexedDB), where they stay playable.
const VERSION = "KORVANE_VERSION";
const FILES = KORVANE_FILES;
const CACHE = "korvane-" + VERSION;

self.addEventListener("install", (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(FILES.map((f) => new Request(f, {cache: "no-cache"}))))
                    .then(() => self.skipWaiting()));
});

self.addEventListener("activate", (event) => {
  event.waitUntil(caches.keys()
                    .then((names) => Promise.all(names.filter((n) => n.startsWith("korvane-") && n !== CACHE)
                                                   .map((n) => caches.delete(n))))
                    .then(() => self.clients.claim()));
});

// What changes between visits without a new build (the server's configuration) is asked of the network
// first; everything else is the build's and comes from the cache first.
function networkFirst(request) {
  return fetch(request).then((reply) => {
    if (reply.ok) {
      const copy = reply.clone();
      caches.open(CACHE).then((cache) => cache.put(request, copy));
    }
    return reply;
  }).catch(() => caches.match(request, {ignoreSearch: true}).then((kept) => kept || Response.error()));
}

function cacheFirst(request, keep) {
  // The page's address carries the game's flags in its query; the page itself is the same file.
  return caches.match(request, {ignoreSearch: request.mode === "navigate"}).then((kept) => {
    if (kept) return kept;
    return fetch(request).then((reply) => {
      if (keep && reply.ok) {
        const copy = reply.clone();
        caches.open(CACHE).then((cache) => cache.put(request, copy));
      }
      return reply;
    });
  });
}

self.addEventListener("fetch", (event) => {
  const url = new URL(event.request.url);
  if (event.request.method !== "GET" || url.origin !== self.location.origin) return;
  const path = url.pathname;
  if (path.endsWith("/korvane.conf") || path.endsWith("/stream.json")) {
    event.respondWith(networkFirst(event.request));
  } else if (path.includes("/stream/")) {
    event.respondWith(cacheFirst(event.request, true));
  } else {
    event.respondWith(cacheFirst(event.request, false));
  }
});
