'use strict';
// A remoting gateway on a loopback port for the client tests. Prints "PORT <n>" once listening; stops when its
// standard input closes. Services:
//   Echo.echo      -> onResult { params, headers }   (headers: name -> value)
//   Echo.fault     -> onStatus { code: "Server.Fault", description: "refused", level: "error" }
//   Echo.slow      -> onResult after the number of ms given as the first parameter
//   Echo.garbage   -> a reply that is not AMF
//   Echo.status500 -> HTTP 500
//   Echo.otherId   -> onResult addressed to another call
const http = require('http');
const p = require('./tagged');

function reply(res, env) {
  const body = p.encodeEnvelope(env);
  res.writeHead(200, { 'Content-Type': 'application/x-amf', 'Content-Length': body.length });
  res.end(body);
}

const server = http.createServer((req, res) => {
  const chunks = [];
  req.on('data', (c) => chunks.push(c));
  req.on('end', () => {
    if (req.url !== '/amf' || req.method !== 'POST') { res.writeHead(404); res.end(); return; }
    let env;
    try { env = p.decodeEnvelope(Buffer.concat(chunks)); } catch (e) { res.writeHead(400); res.end(String(e.message)); return; }
    const headers = {};
    for (const h of env.headers) headers[h.name] = h.value;
    const out = { version: 3, headers: [], messages: [] };
    let delay = 0;
    for (const m of env.messages) {
      const params = Array.isArray(m.body) ? m.body : [m.body];
      let target = m.response + '/onResult';
      let body;
      switch (m.target) {
        case 'Echo.echo': body = { params, headers, contentType: req.headers['content-type'] || '' }; break;
        case 'Echo.fault': target = m.response + '/onStatus'; body = { code: 'Server.Fault', description: 'refused', level: 'error' }; break;
        case 'Echo.slow': delay = Number(params[0]) || 0; body = { slept: delay }; break;
        case 'Echo.garbage': res.writeHead(200); res.end('<html>not amf</html>'); return;
        case 'Echo.status500': res.writeHead(500); res.end(); return;
        case 'Echo.otherId': target = '/999/onResult'; body = {}; break;
        default: target = m.response + '/onStatus'; body = { code: 'Server.ResourceNotFound', description: 'no service ' + m.target };
      }
      out.messages.push({ target, response: 'null', body });
    }
    setTimeout(() => reply(res, out), delay);
  });
});
server.listen(0, '127.0.0.1', () => process.stdout.write(`PORT ${server.address().port}\n`));
process.stdin.on('data', () => {});
process.stdin.on('end', () => process.exit(0));
