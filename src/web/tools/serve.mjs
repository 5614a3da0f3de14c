// A static server for the built site on 127.0.0.1, as any static host serves it: the files with
// their types and nothing else (make web-run, and the browser tests).
//   node serve.mjs SITE [PORT]
import fs from "node:fs";
import http from "node:http";
import path from "node:path";
import { fileURLToPath } from "node:url";

const TYPES = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript; charset=utf-8",
  ".css": "text/css; charset=utf-8",
  ".wasm": "application/wasm",
  ".webmanifest": "application/manifest+json",
  ".svg": "image/svg+xml",
  ".txt": "text/plain; charset=utf-8",
  ".tsv": "text/tab-separated-values; charset=utf-8",
  ".bin": "application/octet-stream",
};

// Resolves with the listening server; `requests` counts what it served, by path.
export function serve(site, port = 0) {
  const root = path.resolve(site);
  const requests = new Map();
  const server = http.createServer((request, response) => {
    const url = new URL(request.url, "http://127.0.0.1");
    let file = path.join(root, decodeURIComponent(url.pathname));
    if (file !== root && !file.startsWith(root + path.sep)) file = root;
    if (url.pathname.endsWith("/")) file = path.join(file, "index.html");
    requests.set(url.pathname, (requests.get(url.pathname) || 0) + 1);
    fs.readFile(file, (error, bytes) => {
      if (error) {
        response.writeHead(404).end();
        return;
      }
      const type = TYPES[path.extname(file)] || "application/octet-stream";
      response.writeHead(200, { "Content-Type": type, "Cache-Control": "no-cache" }).end(bytes);
    });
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
