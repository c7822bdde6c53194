// HTTP peer for the event banner tests: every GET under /b/ answers a 1 x 1 PNG, under /slow/ the same after
// 400 ms, anything else 404. Each request is printed on stdout as "<METHOD> <url>", so a test sees what was fetched.
'use strict';
const http = require('http');

const PIXEL = Buffer.from(
  'iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNk+M9QDwADhgGAWjR9awAAAABJRU5ErkJggg==', 'base64');

const server = http.createServer((req, res) => {
  process.stdout.write(`${req.method} ${req.url}\n`);
  const send = () => {
    res.writeHead(200, { 'Content-Type': 'image/png', 'Content-Length': PIXEL.length });
    res.end(PIXEL);
  };
  if (req.method === 'GET' && req.url.startsWith('/b/')) return send();
  if (req.method === 'GET' && req.url.startsWith('/slow/')) return setTimeout(send, 400);
  res.writeHead(404, { 'Content-Type': 'text/plain' });
  res.end('not here');
});
server.listen(0, '127.0.0.1', () => process.stdout.write(`listening on ${server.address().port}\n`));
