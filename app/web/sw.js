// The page's service worker: it keeps the game's files so that a visit without a network starts all
// the same. Every file is fetched from the network first (a visit online always gets the build on
// the server) and kept; only when the network fails is the kept copy served. scripts/web writes the
// build's own stamp below, so a new build keeps its files under a new name and the old ones go.
"use strict";
const BUILD = "@ROADSIEGE_BUILD@";
const CACHE = "roadsiege-" + BUILD;
const FILES = ["./", "index.html", "roadsiege.js", "roadsiege.wasm", "roadsiege.data", "manifest.webmanifest", "icon-192.png", "icon-512.png"];

self.addEventListener("install", (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(FILES)).then(() => self.skipWaiting()));
});

self.addEventListener("activate", (event) => {
  event.waitUntil(
    caches
      .keys()
      .then((names) => Promise.all(names.filter((n) => n.startsWith("roadsiege-") && n !== CACHE).map((n) => caches.delete(n))))
      .then(() => self.clients.claim()),
  );
});

self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET" || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(
    fetch(request)
      .then((response) => {
        if (response.ok) {
          const copy = response.clone();
          caches.open(CACHE).then((cache) => cache.put(request, copy));
        }
        return response;
      })
      .catch(async () => {
        // The page is the same whatever its query (?seed=N).
        const kept = await caches.match(request, { ignoreSearch: request.mode === "navigate" });
        return kept || (request.mode === "navigate" ? caches.match("index.html") : Response.error());
      }),
  );
});
