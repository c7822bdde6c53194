// Replay files of PvP battles: "/replays/<battle id>.bin" is the zlib stream of the replay record of a battle this
// run finished, or else of fixtures/replays/<battle id>.json, as the client downloads a recorded battle. A battle id of other characters than letters, digits, "_" and "-", or
// one without a fixture, is a 404.
'use strict';
const zlib = require('zlib');
const { battles } = require('../../lib/pvp');

function serveReplay(req, res, ctx, match) {
  const id = match[1];
  const safe = /^[A-Za-z0-9_-]+$/.test(id);
  const record = safe ? battles(ctx).replays.get(id) || ctx.readFixture(`replays/${id}.json`) : undefined;
  if (!record) {
    res.writeHead(404, { 'Content-Type': 'text/plain' });
    res.end('no such replay');
    return;
  }
  const body = zlib.deflateSync(Buffer.from(JSON.stringify(record), 'utf8'));
  res.writeHead(200, { 'Content-Type': 'application/octet-stream', 'Content-Length': body.length });
  res.end(body);
}

module.exports = { route: { method: 'GET', path: /^\/replays\/([^/]+)\.bin$/, handler: serveReplay } };
