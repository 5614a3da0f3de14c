// A proxy in front of the site's server that counts what a browser takes from it: for each path,
// the full answers (200) and the revalidations (304), and the bytes it sent on the wire, headers
// included, as the browser's network meets them.
import http from "node:http";

export async function countingProxy(target) {
  const counts = new Map();
  const countOf = (pathname) => {
    if (!counts.has(pathname)) counts.set(pathname, { full: 0, revalidated: 0, bytes: 0 });
    return counts.get(pathname);
  };
  const proxy = http.createServer((request, response) => {
    const pathname = new URL(request.url, target).pathname;
    const forwarded = http.request(
      new URL(request.url, target),
      { method: request.method, headers: request.headers },
      (answer) => {
        const count = countOf(pathname);
        if (answer.statusCode === 200) count.full += 1;
        if (answer.statusCode === 304) count.revalidated += 1;
        // A socket carries one answer at a time, so what it wrote meanwhile is this answer's.
        const socket = response.socket;
        const before = socket.bytesWritten;
        response.writeHead(answer.statusCode, answer.headers);
        answer.pipe(response);
        response.on("finish", () => (count.bytes += socket.bytesWritten - before));
      },
    );
    request.pipe(forwarded);
  });
  proxy.counts = counts;
  proxy.bytes = () => [...counts.values()].reduce((sum, count) => sum + count.bytes, 0);
  await new Promise((resolve) => proxy.listen(0, "127.0.0.1", resolve));
  proxy.url = `http://127.0.0.1:${proxy.address().port}/`;
  return proxy;
}
