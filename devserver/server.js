#!/usr/bin/env node
// The local game server: AMF gateway, game data, HTTP JSON routes, static content and the socket channels on one
// loopback port. Prints "listening on <port>" on stdout once it accepts connections; everything else goes to stderr.
'use strict';
const path = require('path');
const { createDevServer } = require('./lib/app');

const REPO = path.resolve(__dirname, '..');

function usage(message) {
  if (message) process.stderr.write(`devserver: ${message}\n`);
  process.stderr.write('usage: node devserver/server.js --port N [--game-data DIR] [--content DIR] [--fixtures DIR] [--verbose]\n');
  process.exit(2);
}

function parseArgs(argv) {
  const options = {
    port: 0,
    gameData: path.join(REPO, 'build', 'gamedata', 'small'),
    content: path.join(REPO, 'build', 'content'),
    fixtures: path.join(__dirname, 'fixtures'),
    verbose: false,
  };
  for (let i = 0; i < argv.length; i++) {
    const arg = argv[i];
    const value = () => {
      if (i + 1 >= argv.length) usage(`${arg} needs a value`);
      return argv[++i];
    };
    switch (arg) {
      case '--port': {
        const port = Number(value());
        if (!Number.isInteger(port) || port < 0 || port > 65535) usage('--port takes 0..65535');
        options.port = port;
        break;
      }
      case '--game-data': options.gameData = path.resolve(value()); break;
      case '--content': options.content = path.resolve(value()); break;
      case '--fixtures': options.fixtures = path.resolve(value()); break;
      case '--verbose': options.verbose = true; break;
      case '--help': usage();
      // falls through
      default: usage(`unknown option ${arg}`);
    }
  }
  return options;
}

const options = parseArgs(process.argv.slice(2));
const dev = createDevServer(options);
dev.server.on('error', (err) => {
  process.stderr.write(`devserver: ${err.message}\n`);
  process.exit(1);
});
// Loopback only: the server is test and demo infrastructure.
dev.server.listen(options.port, '127.0.0.1', () => {
  process.stdout.write(`listening on ${dev.server.address().port}\n`);
});

function shutdown() {
  dev.close(() => process.exit(0));
  setTimeout(() => process.exit(0), 1000).unref();
}
process.on('SIGTERM', shutdown);
process.on('SIGINT', shutdown);
