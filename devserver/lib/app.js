// Builds the local server: the HTTP route table, the static content host and the socket channels, all on one port.
'use strict';
const http = require('http');
const { createContext } = require('./context');
const { serveContent, sendError } = require('./files');
const { createChannels } = require('./channels');
const routes = require('../routes');

function findRoute(method, pathname) {
  for (const route of routes) {
    if (route.method !== '*' && route.method !== method && !(route.method === 'GET' && method === 'HEAD')) continue;
    if (typeof route.path === 'string') {
      if (route.path === pathname) return { route, match: [pathname] };
    } else {
      const match = route.path.exec(pathname);
      if (match) return { route, match };
    }
  }
  return null;
}

function createDevServer(options) {
  const ctx = createContext(options);
  // Hostile rules from the start (lib/hostile.js): tests of a client run that cannot call the server first.
  if (process.env.DUSKWARDEN_HOSTILE) require('./hostile').setRules(JSON.parse(process.env.DUSKWARDEN_HOSTILE), ctx);
  const server = http.createServer((req, res) => {
    let pathname;
    try {
      pathname = new URL(req.url, 'http://localhost').pathname;
    } catch {
      return sendError(res, 400, 'bad url');
    }
    ctx.log(req.method, req.url);
    const found = findRoute(req.method, pathname);
    const run = found
      ? () => found.route.handler(req, res, ctx, found.match)
      : (req.method === 'GET' || req.method === 'HEAD') ? () => serveContent(req, res, ctx) : null;
    if (!run) return sendError(res, 404, 'not found');
    Promise.resolve()
      .then(run)
      .catch((err) => {
        ctx.warn(`${req.method} ${pathname} failed: ${err.stack || err}`);
        if (!res.headersSent) sendError(res, 500, 'server error');
        else res.destroy();
      });
  });
  const channels = createChannels(server, ctx);
  return {
    server,
    ctx,
    close(done) {
      channels.close();
      server.close(() => done && done());
      server.closeAllConnections();
    },
  };
}

module.exports = { createDevServer };
