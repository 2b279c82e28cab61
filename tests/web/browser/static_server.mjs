// A plain static file server of a folder on 127.0.0.1, as any host would be: the files as they
// are, with their types, and where the folder holds a file compressed beside it (NAME.gz) and
// the client accepts gzip, that copy with Content-Encoding: gzip, as nginx's gzip_static
// serves it (`compressed: false` serves every file as it is, as a host that compresses
// nothing). Requests are counted, so that a test can tell that the API was never asked. Files
// named in `missing` are not served.
import { createServer } from 'node:http';
import { readFile, stat } from 'node:fs/promises';
import { extname, join, normalize, sep } from 'node:path';

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.wasm': 'application/wasm',
  '.svg': 'image/svg+xml',
  '.ico': 'image/x-icon',
  '.txt': 'text/plain; charset=utf-8',
};

// Whether an Accept-Encoding header allows gzip: named, or by *, without q=0.
function acceptsGzip(header) {
  let star = false;
  for (const part of (header || '').split(',')) {
    const [name, ...parameters] = part.trim().toLowerCase().split(';').map((text) => text.trim());
    const refused = parameters.some((parameter) => /^q=0(\.0*)?$/.test(parameter));
    if (name === 'gzip') return !refused;
    if (name === '*') star = !refused;
  }
  return star;
}

async function isFile(path) {
  try {
    return (await stat(path)).isFile();
  } catch {
    return false;
  }
}

export function serveFolder(folder, missing = [], { compressed = true } = {}) {
  const asked = [];
  const server = createServer(async (request, response) => {
    const path = decodeURIComponent(new URL(request.url, 'http://127.0.0.1').pathname);
    asked.push(`${request.method} ${path}`);
    const file = normalize(join(folder, path.endsWith('/') ? `${path}index.html` : path));
    try {
      if (!file.startsWith(folder + sep) || missing.some((name) => path.endsWith(`/${name}`))) throw new Error('not served');
      if (!(await stat(file)).isFile()) throw new Error('not a file');
      const headers = { 'Content-Type': TYPES[extname(file)] || 'application/octet-stream' };
      let served = file;
      if (compressed && await isFile(`${file}.gz`)) {
        headers.Vary = 'Accept-Encoding';
        if (acceptsGzip(request.headers['accept-encoding'])) {
          served = `${file}.gz`;
          headers['Content-Encoding'] = 'gzip';
        }
      }
      const body = await readFile(served);
      response.writeHead(200, headers);
      response.end(body);
    } catch {
      response.writeHead(404, { 'Content-Type': 'text/plain' });
      response.end('not found');
    }
  });
  return new Promise((done) => {
    server.listen(0, '127.0.0.1', () => {
      done({
        base: `http://127.0.0.1:${server.address().port}/`,
        asked,
        stop: () => new Promise((stopped) => {
          server.closeAllConnections();
          server.close(stopped);
        }),
      });
    });
  });
}
