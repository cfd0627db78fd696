// A static file server for build/web/ on the loopback interface: what the browser test opens, and
// what `scripts/web --serve` runs. Serves .wasm as application/wasm, which the browser needs to
// compile the module while it downloads.
//
//   node tests/web/serve.mjs [FOLDER] [PORT]     (default build/web and 8080; port 0 picks a free one)
import fs from "node:fs";
import http from "node:http";
import path from "node:path";
import { fileURLToPath } from "node:url";

const TYPES = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript; charset=utf-8",
  ".mjs": "text/javascript; charset=utf-8",
  ".wasm": "application/wasm",
  ".data": "application/octet-stream",
  ".json": "application/json",
  ".png": "image/png",
  ".webmanifest": "application/manifest+json",
};

// Starts serving `folder`; resolves to { server, url } once it listens.
export function serve(folder, port = 0, host = "127.0.0.1") {
  const root = path.resolve(folder);
  const server = http.createServer((request, response) => {
    let name;
    try {
      name = decodeURIComponent(new URL(request.url, "http://localhost").pathname);
    } catch {
      response.writeHead(400).end();
      return;
    }
    let file = path.join(root, name);
    if (file !== root && !file.startsWith(root + path.sep)) {
      response.writeHead(403).end();
      return;
    }
    if (name.endsWith("/")) file = path.join(file, "index.html");
    fs.readFile(file, (error, data) => {
      if (error) {
        response.writeHead(404, { "content-type": "text/plain" }).end("not found\n");
        return;
      }
      response.writeHead(200, {
        "content-type": TYPES[path.extname(file)] || "application/octet-stream",
        // Every load is the build on disk: a rebuilt page is never mixed with a cached module.
        "cache-control": "no-store",
      });
      response.end(data);
    });
  });
  return new Promise((resolve, reject) => {
    server.once("error", reject);
    server.listen(port, host, () => resolve({ server, url: `http://${host}:${server.address().port}/` }));
  });
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const folder = process.argv[2] || "build/web";
  const port = Number(process.argv[3] || 8080);
  if (!fs.existsSync(path.join(folder, "index.html"))) {
    console.error(`serve: no index.html in ${folder}; build it with scripts/web`);
    process.exit(1);
  }
  const { url } = await serve(folder, port);
  console.log(`serving ${folder} on ${url} (Ctrl-C stops)`);
}
