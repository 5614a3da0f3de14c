// The site's server as a static host: the coding chosen by Accept-Encoding and decoding back to
// the file, revalidation by ETag, a changed file served anew, and nothing outside the site.
import assert from "node:assert/strict";
import crypto from "node:crypto";
import fs from "node:fs";
import http from "node:http";
import os from "node:os";
import path from "node:path";
import { after, before, test } from "node:test";
import zlib from "node:zlib";

import { serve } from "../../src/web/tools/serve.mjs";

const TEXT = "Procvičování nepravidelných sloves\n".repeat(200);
const NOISE = crypto.randomBytes(4096);

let folder;
let site;
let server;

before(async () => {
  folder = fs.mkdtempSync(path.join(os.tmpdir(), "morvex-serve-"));
  site = path.join(folder, "site");
  fs.mkdirSync(site);
  fs.writeFileSync(path.join(site, "index.html"), TEXT);
  fs.writeFileSync(path.join(site, "font.bin"), NOISE);
  fs.writeFileSync(path.join(folder, "secret.txt"), "outside the site");
  server = await serve(site);
});

after(() => {
  server.close();
  fs.rmSync(folder, { recursive: true, force: true });
});

function get(pathname, headers = {}, method = "GET") {
  return new Promise((resolve, reject) => {
    const request = http.request(
      { host: "127.0.0.1", port: server.address().port, path: pathname, method, headers },
      (response) => {
        const chunks = [];
        response.on("data", (chunk) => chunks.push(chunk));
        response.on("end", () =>
          resolve({
            status: response.statusCode,
            headers: response.headers,
            body: Buffer.concat(chunks),
          }),
        );
      },
    );
    request.on("error", reject).end();
  });
}

const DECODE = { br: zlib.brotliDecompressSync, gzip: zlib.gunzipSync, identity: (bytes) => bytes };

test("the coding follows Accept-Encoding and decodes to the file", async () => {
  const cases = [
    [undefined, "identity"],
    ["gzip, deflate, br", "br"],
    ["gzip", "gzip"],
    ["GZIP ; q=0.8, deflate", "gzip"],
    ["br;q=0.5, gzip", "gzip"],
    ["br;q=0, *", "gzip"],
    ["*", "br"],
    ["gzip;q=0, br;q=0", "identity"],
    ["identity", "identity"],
  ];
  for (const [accept, coding] of cases) {
    const response = await get("/", accept === undefined ? {} : { "Accept-Encoding": accept });
    const what = `Accept-Encoding ${accept}`;
    assert.equal(response.status, 200, what);
    assert.equal(response.headers["content-encoding"] ?? "identity", coding, what);
    assert.equal(Number(response.headers["content-length"]), response.body.length, what);
    assert.equal(DECODE[coding](response.body).toString(), TEXT, what);
    assert.equal(response.headers["content-type"], "text/html; charset=utf-8", what);
    assert.equal(response.headers.vary, "Accept-Encoding", what);
    assert.equal(response.headers["cache-control"], "no-cache", what);
  }
});

test("a file that compression would not shrink is sent as it is", async () => {
  const response = await get("/font.bin", { "Accept-Encoding": "br, gzip" });
  assert.equal(response.headers["content-encoding"], undefined);
  assert.deepEqual(response.body, NOISE);
});

test("an unchanged file revalidates by its ETag, each coding by its own", async () => {
  const tags = {};
  for (const coding of ["br", "gzip", "identity"])
    tags[coding] = (await get("/index.html", { "Accept-Encoding": coding })).headers.etag;
  assert.equal(new Set(Object.values(tags)).size, 3, "one ETag per coding");
  const cases = [
    ["br", tags.br, 304],
    ["br", `W/${tags.br}`, 304],
    ["gzip", `"other", ${tags.gzip}`, 304],
    ["gzip", "*", 304],
    ["gzip", tags.br, 200],
    ["identity", '"other"', 200],
  ];
  for (const [coding, ifNoneMatch, status] of cases) {
    const response = await get("/index.html", {
      "Accept-Encoding": coding,
      "If-None-Match": ifNoneMatch,
    });
    const what = `${coding} with If-None-Match ${ifNoneMatch}`;
    assert.equal(response.status, status, what);
    assert.equal(response.headers.etag, tags[coding], what);
    assert.equal(response.headers["cache-control"], "no-cache", what);
    assert.equal(
      response.body.length,
      status === 304 ? 0 : Number(response.headers["content-length"]),
      what,
    );
  }
});

test("a file changed under the running server is served anew, with a new ETag", async () => {
  const file = path.join(site, "TuLo.tsv");
  fs.writeFileSync(file, "go\tjít\n");
  const first = await get("/TuLo.tsv", { "Accept-Encoding": "gzip" });
  fs.writeFileSync(file, "go\tjít\twent\tgone\n");
  const second = await get("/TuLo.tsv", {
    "Accept-Encoding": "gzip",
    "If-None-Match": first.headers.etag,
  });
  assert.equal(second.status, 200);
  assert.notEqual(second.headers.etag, first.headers.etag);
  assert.equal(second.body.toString(), "go\tjít\twent\tgone\n");
});

test("HEAD has the headers without the body", async () => {
  const response = await get("/", { "Accept-Encoding": "gzip" }, "HEAD");
  assert.equal(response.status, 200);
  assert.equal(response.headers["content-encoding"], "gzip");
  assert.ok(Number(response.headers["content-length"]) > 0);
  assert.equal(response.body.length, 0);
});

test("nothing outside the site or missing is served, and every request is counted", async () => {
  for (const pathname of ["/..%2fsecret.txt", "/%2e%2e/secret.txt", "/missing.js", "/%E0%A4%A"]) {
    const response = await get(pathname);
    assert.equal(response.status, 404, pathname);
    assert.doesNotMatch(response.body.toString(), /outside/, pathname);
  }
  assert.equal((await get("/", {}, "POST")).status, 405);
  const before = server.requests.get("/missing.js");
  await get("/missing.js");
  assert.equal(server.requests.get("/missing.js"), before + 1);
});
