// Keeps the site's files for working offline. Each build names its cache after the files' digest,
// so a new version installs beside the old one and takes over, removing it, once no page of the
// old one is open.
const CACHE = "morvex-@SITE_DIGEST@";
const FILES = [@SITE_FILES@];

self.addEventListener("install", (event) => {
  // Straight from the server, not from the HTTP cache, which may still hold the old version.
  const requests = FILES.map((file) => new Request(file, { cache: "reload" }));
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(requests)));
});

self.addEventListener("activate", (event) => {
  event.waitUntil(
    caches
      .keys()
      .then((names) =>
        Promise.all(names.filter((name) => name !== CACHE).map((name) => caches.delete(name))),
      ),
  );
});

self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET" || new URL(request.url).origin !== location.origin) return;
  event.respondWith(
    caches
      .open(CACHE)
      .then((cache) => cache.match(request, { ignoreSearch: true }))
      .then((cached) => cached || fetch(request)),
  );
});
