// socket.io peer for the client's tests.
//   node sio-server.js --server 4|3|2 [--eio3] [--ping-interval MS] [--ping-timeout MS]
// --server picks the npm package: socket.io 4, socket.io 3 or socket.io 2 (the last speaks engine.io protocol 3;
// --eio3 lets socket.io 3 or 4 accept protocol 3 clients too). Namespaces "/" and "/pvp"; "/private" refuses
// everyone. Prints "listening on <port>", then one line per event:
//   "connect <nsp> <auth JSON>", "disconnect <nsp> <reason>", "event <nsp> <name> <args JSON>",
//   "answer <args JSON>", "heartbeat", "handshake <n>", "refused <n>", "query <nsp> <room JSON>" (the handshake
//   query field "room", when given).
// Events the client may send:
//   "echo" (...)           the server emits "echo" back with the same arguments (binary stays binary)
//   "ack" (..., ack)       the server acknowledges with the same arguments
//   "ask" (question)       the server emits "question" with an ack; the client's answer is printed
//   "binary" ()            the server emits "binary" with a buffer 01 02 03 and {data: buffer ff}
//   "burst" (n)            the server emits "tick" n times, with 0 .. n-1
//   "kick" ()              the server closes this namespace
//   "drop" ()              the server closes the engine connection
//   "refuse" (n)           the next n handshakes are refused
'use strict';
const http = require('http');

const args = process.argv.slice(2);
const opt = (name, fallback) => {
  const i = args.indexOf(name);
  return i >= 0 ? args[i + 1] : fallback;
};
const major = Number(opt('--server', '4'));
const pingInterval = Number(opt('--ping-interval', '25000'));
const pingTimeout = Number(opt('--ping-timeout', '20000'));
const allowEIO3 = args.includes('--eio3');
const pkg = { 4: 'socket.io', 3: 'socket.io-v3', 2: 'socket.io-v2' }[major];
if (!pkg) {
  process.stderr.write('--server takes 4, 3 or 2\n');
  process.exit(2);
}

let handshakes = 0;
let refuse = 0;
const options = {
  transports: ['websocket'],
  pingInterval,
  pingTimeout,
  allowEIO3,
  serveClient: false,
  allowRequest: (req, callback) => {
    handshakes++;
    console.log(`handshake ${handshakes}`);
    if (refuse > 0) {
      refuse--;
      console.log(`refused ${handshakes}`);
      callback('refused', false);
      return;
    }
    callback(null, true);
  },
};

const server = http.createServer();
const io = major === 4 ? new (require(pkg).Server)(server, options) : require(pkg)(server, options);

const show = (v) => JSON.stringify(v, (key, value) => {
  if (value && value.type === 'Buffer' && Array.isArray(value.data)) return { buffer: Buffer.from(value.data).toString('hex') };
  return value;
});

io.engine.on('connection', (conn) => {
  conn.on('packet', (packet) => {
    if (packet.type === 'pong' || packet.type === 'ping') console.log('heartbeat');
  });
});

function wire(nsp) {
  io.of(nsp).on('connection', (socket) => {
    const auth = socket.handshake && socket.handshake.auth;
    console.log(`connect ${nsp} ${show(auth || {})}`);
    const query = socket.handshake && socket.handshake.query;
    if (query && query.room !== undefined) console.log(`query ${nsp} ${show(query.room)}`);
    const log = (name, list) => console.log(`event ${nsp} ${name} ${show(list)}`);
    const on = (name, fn) => socket.on(name, (...list) => {
      const ack = typeof list[list.length - 1] === 'function' ? list.pop() : null;
      log(name, list);
      fn(list, ack);
    });
    on('echo', (list) => socket.emit('echo', ...list));
    on('ack', (list, ack) => ack && ack(...list));
    on('ask', (list) => socket.emit('question', list[0], (...answer) => console.log(`answer ${show(answer)}`)));
    on('binary', () => socket.emit('binary', Buffer.from([1, 2, 3]), { data: Buffer.from([255]) }));
    on('burst', (list) => { for (let i = 0; i < Number(list[0]); i++) socket.emit('tick', i); });
    on('kick', () => socket.disconnect());
    on('drop', () => socket.conn.close());
    on('refuse', (list) => { refuse = Number(list[0]); });
    on('hello', () => {});
    socket.on('disconnect', (reason) => console.log(`disconnect ${nsp} ${reason}`));
  });
}
wire('/');
wire('/pvp');
io.of('/private').use((socket, next) => next(new Error('not allowed')));

server.listen(0, '127.0.0.1', () => console.log(`listening on ${server.address().port}`));
process.on('SIGTERM', () => process.exit(0));
