// Keeps the site's files for working offline. Each build names its cache after the files' digest,
// so a new version installs beside the old one and takes over, removing it, once no page of the
// old one is open.
const CACHE = "morvex-@SITE_DIGEST@";
const SITE_FILES = [@SITE_FILES@];
// Not needed to start: kept in the background from the second visit on, so that the first stays
// within its budget and the sharing works offline even where it was never used online.
const LATER = [@SITE_LATER_FILES@];

// Asked of the server, which answers with a 304 what the page has just fetched into the HTTP
// cache, so that a first visit downloads each file once; and never taken from that cache without
// asking, since it may still hold the old version.
const revalidated = (file) => new Request(file, { cache: "no-cache" });

self.addEventListener("install", (event) => {
  // The page is fetched by its address, and kept under its name too for a visit that uses that.
  event.waitUntil(
    caches.open(CACHE).then((cache) =>
      cache
        .addAll(SITE_FILES.map(revalidated))
        .then(() => cache.match("./"))
        .then((page) => cache.put("index.html", page)),
    ),
  );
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
  if (request.mode === "navigate") event.waitUntil(keepLater());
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

// Offline, or the server gone, a later file stays missing until a visit finds it again.
function keepLater() {
  return caches
    .open(CACHE)
    .then((cache) =>
      Promise.all(
        LATER.map((file) =>
          cache.match(file).then((kept) => kept || cache.add(revalidated(file)).catch(() => {})),
        ),
      ),
    );
}

// What is not kept yet: a later file the page asks for before the background has kept it.
function fetchedInto(cache, request) {
  return fetch(request).then((response) => {
    const file = new URL(request.url).pathname.split("/").pop();
    if (response.ok && LATER.includes(file)) cache.put(request, response.clone());
    return response;
  });
}
