// Content host for the asset-path tests: fixed bodies by path; every request prints "GET <path>" on stdout.
'use strict';
const http = require('http');

const movie = 'DWMV\x01\x00\x00\x00' + '{"format":"dwmovie"}';
const bodies = {
  '/skills/s1.swf': [200, movie],
  '/skills/plain.swf': [200, '  {"format": "dwmovie", "version": 1}'],
  '/skills/bad.swf': [200, '<html><body>Not here</body></html>'],
  '/swfpanels/Village%20Hall.swf': [200, movie],
  '/sounds/click.mp3': [200, 'ID3\x03sound bytes'],
  '/sounds/tiny.mp3': [200, 'abc'],
  '/sounds/four.mp3': [200, 'abcd'],
  '/tmp/banner.png': [200, '\x89PNG banner bytes'],
  '/tmp/empty.png': [200, ''],
};

const server = http.createServer((req, res) => {
  process.stdout.write(`GET ${req.url}\n`);
  const [status, body] = bodies[req.url] || [404, 'Not found'];
  res.writeHead(status, { 'Content-Type': 'application/octet-stream' });
  res.end(Buffer.from(body, 'latin1'));
});
server.listen(0, '127.0.0.1', () => process.stdout.write(`listening on ${server.address().port}\n`));
