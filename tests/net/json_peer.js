// HTTP peer for the JSON client's tests: fixed bodies by path, and /echo, which answers with what it received.
'use strict';
const http = require('http');

const fixed = {
  '/json': [200, 'application/json', '{"a": 1, "list": [true, null]}'],
  '/empty': [200, 'text/plain', ''],
  '/text': [200, 'text/plain', 'plain words'],
  '/page': [502, 'text/html', '<html><body>Bad gateway</body></html>'],
  '/broken': [200, 'application/json', '{"a": [1, 2'],
  '/missing': [404, 'application/json', '{"code": 404, "errorMessage": "not found"}'],
  // Past the client's budget: the body's size, its nesting and its number of values.
  '/huge': [200, 'application/json', `{"members": ["${'x'.repeat(5 * 1024 * 1024)}"]}`],
  '/deep': [200, 'application/json', '['.repeat(200) + ']'.repeat(200)],
  '/many': [200, 'application/json', `[${'0,'.repeat(200000)}0]`],
  // Within it: as deep and as many values as the budget allows.
  '/within': [200, 'application/json', `{"a": ${'['.repeat(127)}${'0,'.repeat(1000)}0${']'.repeat(127)}}`],
};

const server = http.createServer((req, res) => {
  const chunks = [];
  req.on('data', (c) => chunks.push(c));
  req.on('end', () => {
    if (req.url === '/echo') {
      const headers = [];
      for (let i = 0; i < req.rawHeaders.length; i += 2) headers.push([req.rawHeaders[i], req.rawHeaders[i + 1]]);
      const body = JSON.stringify({ method: req.method, body: Buffer.concat(chunks).toString('utf8'), headers });
      res.writeHead(200, { 'Content-Type': 'application/json' });
      res.end(body);
      return;
    }
    if (req.url === '/trickle') {
      // A JSON body one byte at a time, never ending while the client listens.
      res.writeHead(200, { 'Content-Type': 'application/json' });
      res.write('[');
      const timer = setInterval(() => res.write('0,'), 100);
      res.on('close', () => clearInterval(timer));
      return;
    }
    if (req.url === '/drop') {
      req.socket.destroy();
      return;
    }
    const [status, type, body] = fixed[req.url] || [404, 'text/plain', ''];
    res.writeHead(status, { 'Content-Type': type });
    res.end(body);
  });
});
server.listen(0, '127.0.0.1', () => process.stdout.write(`listening on ${server.address().port}\n`));
