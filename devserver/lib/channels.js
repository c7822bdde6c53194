// The socket channels. Every module in channels/ describes one channel:
//   socket.io:  { kind: 'socket.io', protocol: 4 | 3, namespace: '/pvp', onConnection(socket, ctx),
//                 events: { name: (socket, payload, ack, ctx, args) => ... } }
//     protocol 4 is served by socket.io v4 (engine.io protocol 4), protocol 3 by socket.io v2 (engine.io
//     protocol 3). Both listen at "/socket.io/" on the server's port; the "EIO" query of the upgrade request picks
//     the engine. payload is the event's first argument, ack the acknowledgement callback when the client asked for
//     one, args every argument.
//   websocket:  { kind: 'websocket', path: '/', onConnection(client, ctx), onClose(client, ctx),
//                 actions: { name: (client, message, ctx) => ... } }
//     one JSON object per text frame, dispatched on its "action"; client is { id, data, send(obj), sendText(text),
//     close() } and
//     channel.clients() lists the open ones.
'use strict';
const fs = require('fs');
const path = require('path');

const CHANNEL_DIR = path.join(__dirname, '..', 'channels');

function requireFrom(pkg, name) {
  return require(require.resolve(name, { paths: [path.dirname(require.resolve(`${pkg}/package.json`))] }));
}

function loadChannels() {
  return fs.readdirSync(CHANNEL_DIR)
    .filter((f) => f.endsWith('.js'))
    .sort()
    .flatMap((f) => {
      const mod = require(path.join(CHANNEL_DIR, f));
      return Array.isArray(mod) ? mod : [mod];
    });
}

function wireNamespace(nsp, channel, ctx) {
  nsp.on('connection', (socket) => {
    ctx.log(`socket.io ${channel.namespace} connection ${socket.id}`);
    if (channel.onConnection) channel.onConnection(socket, ctx);
    const onEvent = (event, ...args) => {
      const ack = typeof args[args.length - 1] === 'function' ? args.pop() : undefined;
      const handler = channel.events && channel.events[event];
      if (!handler) {
        ctx.log(`socket.io ${channel.namespace}: no handler for "${event}"`);
        return;
      }
      try {
        handler(socket, args[0], ack, ctx, args);
      } catch (err) {
        ctx.warn(`socket.io ${channel.namespace} "${event}" failed: ${err.stack || err}`);
      }
    };
    if (typeof socket.onAny === 'function') {
      socket.onAny(onEvent);
    } else {
      // socket.io v2 has no onAny: subscribe the named events.
      for (const event of Object.keys(channel.events || {})) socket.on(event, (...args) => onEvent(event, ...args));
    }
  });
}

function createWebSocketChannel(channel, ctx) {
  const { WebSocketServer } = require('ws');
  const wss = new WebSocketServer({ noServer: true, maxPayload: 1024 * 1024 });
  const clients = new Set();
  let nextId = 1;
  channel.clients = () => [...clients];
  wss.on('connection', (ws) => {
    const client = {
      id: `c${nextId++}`,
      data: {},
      send(obj) { if (ws.readyState === ws.OPEN) ws.send(JSON.stringify(obj)); },
      sendText(text) { if (ws.readyState === ws.OPEN) ws.send(String(text)); },
      close(code, reason) { ws.close(code, reason); },
    };
    clients.add(client);
    if (channel.onConnection) channel.onConnection(client, ctx);
    ws.on('message', (data, isBinary) => {
      let message;
      try {
        message = JSON.parse(data.toString('utf8'));
      } catch {
        ctx.warn(`websocket ${channel.path}: frame is not JSON`);
        return;
      }
      const action = message && message.action;
      const handler = channel.actions && channel.actions[action];
      if (!handler) {
        ctx.log(`websocket ${channel.path}: no handler for action "${action}"`);
        return;
      }
      try {
        handler(client, message, ctx);
      } catch (err) {
        ctx.warn(`websocket ${channel.path} "${action}" failed: ${err.stack || err}`);
      }
    });
    ws.on('close', () => {
      clients.delete(client);
      if (channel.onClose) channel.onClose(client, ctx);
    });
    ws.on('error', () => {});
  });
  return wss;
}

function createChannels(server, ctx) {
  const channels = loadChannels();
  const engineOptions = { transports: ['websocket'], maxHttpBufferSize: 1e6 };

  const eio4 = requireFrom('socket.io', 'engine.io');
  const engine4 = new eio4.Server(engineOptions);
  const { Server: Server4 } = require('socket.io');
  const io4 = new Server4({ serveClient: false });
  io4.bind(engine4);

  const eio3 = requireFrom('socket.io-v2', 'engine.io');
  const engine3 = new eio3.Server(engineOptions);
  const io3 = require('socket.io-v2')({ serveClient: false });
  io3.bind(engine3);

  const webSockets = new Map();  // path -> WebSocketServer
  for (const channel of channels) {
    if (channel.kind === 'socket.io') {
      const io = channel.protocol === 3 ? io3 : io4;
      wireNamespace(io.of(channel.namespace), channel, ctx);
    } else if (channel.kind === 'websocket') {
      webSockets.set(channel.path, createWebSocketChannel(channel, ctx));
    }
  }

  server.on('upgrade', (req, socket, head) => {
    const url = new URL(req.url, 'http://localhost');
    socket.on('error', () => {});
    if (url.pathname === '/socket.io/' || url.pathname === '/socket.io') {
      const engine = url.searchParams.get('EIO') === '3' ? engine3 : engine4;
      engine.handleUpgrade(req, socket, head);
      return;
    }
    const wss = webSockets.get(url.pathname);
    if (!wss) {
      socket.end('HTTP/1.1 404 Not Found\r\nConnection: close\r\n\r\n');
      return;
    }
    wss.handleUpgrade(req, socket, head, (ws) => wss.emit('connection', ws, req));
  });

  return {
    close() {
      io4.close();
      engine3.close();
      for (const wss of webSockets.values()) {
        for (const ws of wss.clients) ws.terminate();
        wss.close();
      }
    },
  };
}

module.exports = { createChannels };
