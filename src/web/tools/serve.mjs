// A static server for the built site on 127.0.0.1, as a well-made static host serves it: the files
// with their types, compressed as the browser accepts (brotli or gzip), each with an ETag that a
// revalidation answers with 304 (make web-run, the browser tests and the figures).
//   node serve.mjs SITE [PORT]
import crypto from "node:crypto";
import fs from "node:fs";
import http from "node:http";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { promisify } from "node:util";
import zlib from "node:zlib";

const TYPES = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript; charset=utf-8",
  ".css": "text/css; charset=utf-8",
  ".wasm": "application/wasm",
  ".webmanifest": "application/manifest+json",
  ".svg": "image/svg+xml",
  ".png": "image/png",
  ".txt": "text/plain; charset=utf-8",
  ".tsv": "text/tab-separated-values; charset=utf-8",
  ".bin": "application/octet-stream",
};

// The codings offered, the better first: a browser that accepts both equally gets brotli.
const CODINGS = {
  br: promisify(zlib.brotliCompress),
  gzip: promisify(zlib.gzip),
};
const STRONGEST = {
  br: { params: { [zlib.constants.BROTLI_PARAM_QUALITY]: zlib.constants.BROTLI_MAX_QUALITY } },
  gzip: { level: zlib.constants.Z_BEST_COMPRESSION },
};

// The file names carry no digest and the service worker versions its own cache, so every use
// asks the server, which answers an unchanged file with a 304 and no body.
const CACHE_CONTROL = "no-cache";

// The q-value the Accept-Encoding header gives each coding; "*" stands for any not named.
function acceptedCodings(header = "") {
  const accepted = new Map();
  for (const item of header.split(",")) {
    const [name, ...parameters] = item
      .toLowerCase()
      .split(";")
      .map((part) => part.trim());
    if (!name) continue;
    const q = parameters.find((parameter) => parameter.startsWith("q="));
    accepted.set(name, q ? Number(q.slice(2)) || 0 : 1);
  }
  return accepted;
}

// The coding to send, of those a file has: the accepted one with the highest q-value, else none.
function chooseCoding(header, forms) {
  const accepted = acceptedCodings(header);
  let chosen = "identity";
  let best = 0;
  for (const coding of Object.keys(CODINGS).filter((coding) => coding in forms)) {
    const q = accepted.get(coding) ?? accepted.get("*") ?? 0;
    if (q > best) [chosen, best] = [coding, q];
  }
  return chosen;
}

// Whether If-None-Match names this ETag (the weak comparison a GET revalidation uses).
function matches(ifNoneMatch, etag) {
  if (!ifNoneMatch) return false;
  return ifNoneMatch.split(",").some((tag) => {
    const bare = tag.trim().replace(/^W\//, "");
    return bare === "*" || bare === etag;
  });
}

// Each file read, digested and compressed once, kept while its size and time stay the same, so a
// rebuild under a running server is served anew.
async function representations(file) {
  const bytes = await fs.promises.readFile(file);
  const digest = crypto.createHash("sha256").update(bytes).digest("base64url").slice(0, 22);
  const forms = { identity: { bytes, etag: `"${digest}"` } };
  for (const [coding, compress] of Object.entries(CODINGS)) {
    const compressed = await compress(bytes, STRONGEST[coding]);
    // A coding that saves nothing is not offered for this file.
    if (compressed.length < bytes.length)
      forms[coding] = { bytes: compressed, etag: `"${digest}-${coding}"` };
  }
  return forms;
}

function fileCache() {
  const files = new Map();
  return async (file) => {
    const stat = await fs.promises.stat(file);
    if (!stat.isFile()) throw new Error(`${file} is not a file`);
    let entry = files.get(file);
    if (!entry || entry.size !== stat.size || entry.mtimeMs !== stat.mtimeMs) {
      entry = { size: stat.size, mtimeMs: stat.mtimeMs, forms: representations(file) };
      files.set(file, entry);
      entry.forms.catch(() => files.get(file) === entry && files.delete(file));
    }
    return entry.forms;
  };
}

function filePath(root, pathname) {
  let file = path.join(root, decodeURIComponent(pathname));
  if (file !== root && !file.startsWith(root + path.sep)) file = root;
  if (pathname.endsWith("/")) file = path.join(file, "index.html");
  return file;
}

async function answer(request, response, root, cached) {
  if (request.method !== "GET" && request.method !== "HEAD") {
    response.writeHead(405, { Allow: "GET, HEAD" }).end();
    return;
  }
  let file;
  let forms;
  try {
    file = filePath(root, new URL(request.url, "http://127.0.0.1").pathname);
    forms = await cached(file);
  } catch {
    response.writeHead(404).end();
    return;
  }
  const coding = chooseCoding(request.headers["accept-encoding"], forms);
  const form = forms[coding];
  const headers = { "Cache-Control": CACHE_CONTROL, ETag: form.etag, Vary: "Accept-Encoding" };
  if (matches(request.headers["if-none-match"], form.etag)) {
    response.writeHead(304, headers).end();
    return;
  }
  headers["Content-Type"] = TYPES[path.extname(file)] || "application/octet-stream";
  headers["Content-Length"] = form.bytes.length;
  if (coding !== "identity") headers["Content-Encoding"] = coding;
  response.writeHead(200, headers).end(request.method === "HEAD" ? undefined : form.bytes);
}

// Resolves with the listening server, every file of the site already compressed so that no
// first request waits for it; `requests` counts what it served, by path.
export async function serve(site, port = 0) {
  const root = path.resolve(site);
  const requests = new Map();
  const cached = fileCache();
  const names = await fs.promises.readdir(root, { recursive: true });
  // A folder among them is no file; it, like anything unreadable, is answered when asked for.
  await Promise.all(names.map((name) => cached(path.join(root, name)).catch(() => {})));
  const server = http.createServer((request, response) => {
    const pathname = new URL(request.url, "http://127.0.0.1").pathname;
    requests.set(pathname, (requests.get(pathname) || 0) + 1);
    answer(request, response, root, cached);
  });
  server.requests = requests;
  return new Promise((resolve) => server.listen(port, "127.0.0.1", () => resolve(server)));
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const [site, port = "8080"] = process.argv.slice(2);
  serve(site, Number(port)).then((server) =>
    console.log(`morvex: http://127.0.0.1:${server.address().port}/ (Ctrl+C ends)`),
  );
}
