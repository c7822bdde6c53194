// WebSocket peer for the client's tests: the npm "ws" server on a free loopback port.
//   node ws-server.js [--cert FILE --key FILE] [--close-on-open]
// With --close-on-open the server accepts every connection and closes it at once (code 1000): a server that takes
// a client in and then turns it out, every time.
// Prints "listening on <port>", then one line per event: "open <origin> <cookie or ->", "text <data>",
// "binary <hex>", "close <code> <reason>". Text commands from the client:
//   "close:<code>:<reason>"  the server closes with that code
//   "big:<n>"                the server sends a text message of n bytes
//   "binary"                 the server sends the binary message 00 01 02 ff
//   "bad-frame"              the server writes a frame with a reserved opcode
//   "drop"                   the server cuts the TCP connection
// Any other text is echoed back.
'use strict';
const fs = require('fs');
const http = require('http');
const https = require('https');
const { WebSocketServer } = require('ws');

const args = process.argv.slice(2);
const opt = (name) => {
  const i = args.indexOf(name);
  return i >= 0 ? args[i + 1] : undefined;
};
const cert = opt('--cert');
const key = opt('--key');
const server = cert
  ? https.createServer({ cert: fs.readFileSync(cert), key: fs.readFileSync(key) })
  : http.createServer();
const wss = new WebSocketServer({ server });

const closeOnOpen = args.includes('--close-on-open');

wss.on('connection', (ws, req) => {
  console.log(`open ${req.headers.origin || '-'} ${req.headers.cookie || '-'} ${req.url}`);
  if (closeOnOpen) {
    ws.on('close', (code, reason) => console.log(`close ${code} ${reason.toString()}`));
    ws.close(1000, 'turned out');
    return;
  }
  ws.on('message', (data, isBinary) => {
    if (isBinary) {
      console.log(`binary ${Buffer.from(data).toString('hex')}`);
      ws.send(data, { binary: true });
      return;
    }
    const text = data.toString('utf8');
    console.log(`text ${text}`);
    if (text.startsWith('close:')) {
      const [, code, reason] = text.split(':');
      ws.close(Number(code), reason);
    } else if (text.startsWith('big:')) {
      ws.send('x'.repeat(Number(text.slice(4))));
    } else if (text === 'binary') {
      ws.send(Buffer.from([0, 1, 2, 255]), { binary: true });
    } else if (text === 'bad-frame') {
      ws._socket.write(Buffer.from([0x83, 0x00]));
    } else if (text === 'drop') {
      ws._socket.destroy();
    } else {
      ws.send(text);
    }
  });
  ws.on('close', (code, reason) => console.log(`close ${code} ${reason.toString()}`));
  ws.on('error', () => {});
});

server.listen(0, '127.0.0.1', () => console.log(`listening on ${server.address().port}`));
process.on('SIGTERM', () => process.exit(0));
