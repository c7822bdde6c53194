// The launcher's update channel, served from <content>/launcher/:
// - GET /launcher/manifest.json: <content>/launcher/manifest.json when that file exists, with every "{origin}"
//   replaced by this server's address; otherwise a manifest made on the spot that lists the client program
//   <content>/launcher/Velmorakeep with its SHA-256 and size, to be downloaded from /launcher/Velmorakeep.
// - GET /launcher/cut/<name>: the file <content>/launcher/<name> announced at its full length, of which only the
//   first half is sent before the connection is dropped (an interrupted download).
// Every other file under /launcher/ is plain content.
'use strict';
const crypto = require('crypto');
const fs = require('fs');
const path = require('path');
const { isSafeName } = require('../../lib/context');
const { sendError, serveContent } = require('../../lib/files');

const CLIENT = 'Velmorakeep';

function origin(req) {
  return `http://${req.headers.host}`;
}

function serveManifest(req, res, ctx) {
  const folder = path.join(ctx.options.content, 'launcher');
  const fixed = path.join(folder, 'manifest.json');
  let text;
  if (fs.existsSync(fixed)) {
    text = fs.readFileSync(fixed, 'utf8').split('{origin}').join(origin(req));
  } else {
    const client = path.join(folder, CLIENT);
    if (!fs.existsSync(client)) return sendError(res, 404, 'no client to offer');
    const bytes = fs.readFileSync(client);
    text = JSON.stringify({
      files: [{
        path: CLIENT,
        url: `${origin(req)}/launcher/${CLIENT}`,
        sha256: crypto.createHash('sha256').update(bytes).digest('hex'),
        size: bytes.length,
      }],
    });
  }
  res.writeHead(200, { 'Content-Type': 'application/json', 'Cache-Control': 'no-store' });
  res.end(text);
}

function serveCut(req, res, ctx, name) {
  if (!isSafeName(name)) return sendError(res, 400, 'bad name');
  const file = path.join(ctx.options.content, 'launcher', name);
  if (!fs.existsSync(file)) return sendError(res, 404, 'not found');
  const bytes = fs.readFileSync(file);
  res.writeHead(200, { 'Content-Type': 'application/octet-stream', 'Content-Length': bytes.length });
  res.write(bytes.subarray(0, Math.floor(bytes.length / 2)), () => setTimeout(() => res.destroy(), 50));
}

function serveLauncher(req, res, ctx, match) {
  const rest = match[1];
  if (rest === 'manifest.json') return serveManifest(req, res, ctx);
  if (rest.startsWith('cut/')) return serveCut(req, res, ctx, rest.slice(4));
  return serveContent(req, res, ctx);
}

module.exports = { serveLauncher };
