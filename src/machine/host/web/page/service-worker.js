// The page's files, kept for playing without the server. The build writes
// the cache's name from a digest of the files, so each build has a cache of
// its own; the list is every file of the build.
//
// Update rule: the page is always asked of the server first, so a new build
// is what the next load shows; the cache answers only when the server
// cannot be reached, and then with one build's files, all of a piece. A new
// build's worker fills its cache at once, takes over, and drops the caches
// of earlier builds.
"use strict";

const CACHE = "vortel-@BUILD@";
const FILES = @FILES@;

self.addEventListener("install", (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(FILES))
                    .then(() => self.skipWaiting()));
});

self.addEventListener("activate", (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((name) => name.startsWith("vortel-") && name !== CACHE)
                                      .map((name) => caches.delete(name))))
    .then(() => self.clients.claim()));
});

self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET" || new URL(request.url).origin !== self.location.origin) {
    return;
  }
  event.respondWith(fetch(request).catch(async () => {
    const cache = await caches.open(CACHE);
    const kept = await cache.match(request, { ignoreSearch: true }) ||
                 (request.mode === "navigate" ? await cache.match("./") : undefined);
    return kept || Response.error();
  }));
});
