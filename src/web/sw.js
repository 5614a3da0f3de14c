// Keeps the site's files for working offline. Each build names its cache after the files' digest,
// so a new version installs beside the old one and takes over, removing it, once no page of the
// old one is open.
const CACHE = "morvex-@SITE_DIGEST@";
const SITE_FILES = [@SITE_FILES@];
// Fetched only when the page asks for them, then kept like the others, so they work offline too.
const LATER = [@SITE_LATER_FILES@];

self.addEventListener("install", (event) => {
  // Straight from the server, not from the HTTP cache, which may still hold the old version.
  const requests = SITE_FILES.map((file) => new Request(file, { cache: "reload" }));
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(requests)));
});

// Active once no page of an older version is open: the first visit's page is taken in at once, so
// that what it fetches later (the sharing) is kept for offline use too.
self.addEventListener("activate", (event) => {
  event.waitUntil(
    caches
      .keys()
      .then((names) =>
        Promise.all(names.filter((name) => name !== CACHE).map((name) => caches.delete(name))),
      )
      .then(() => self.clients.claim()),
  );
});

self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET" || new URL(request.url).origin !== location.origin) return;
  event.respondWith(
    caches
      .open(CACHE)
      .then((cache) =>
        cache
          .match(request, { ignoreSearch: true })
          .then((cached) => cached || fetchedInto(cache, request)),
      ),
  );
});

function fetchedInto(cache, request) {
  return fetch(request).then((response) => {
    const file = new URL(request.url).pathname.split("/").pop();
    if (response.ok && LATER.includes(file)) cache.put(request, response.clone());
    return response;
  });
}
