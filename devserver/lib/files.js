// Serving files: the game-data files and the static content host. Paths from the request never leave their root.
// A "hold" rule of lib/hostile.js whose target is a content path ("/logos/logo_02.dwm") holds that file back until
// "DevServer.release" names the path, so that tests can make files arrive in the order they choose.
'use strict';
const fs = require('fs');
const path = require('path');
const hostile = require('./hostile');
const { isSafeName, resolveInside } = require('./context');

const TYPES = {
  '.json': 'application/json', '.bin': 'application/octet-stream', '.png': 'image/png', '.jpg': 'image/jpeg',
  '.jpeg': 'image/jpeg', '.mp3': 'audio/mpeg', '.ogg': 'audio/ogg', '.wav': 'audio/wav', '.txt': 'text/plain',
  '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css', '.zip': 'application/zip',
};

function sendError(res, status, text) {
  res.writeHead(status, { 'Content-Type': 'text/plain' });
  res.end(`${text}\n`);
}

function sendFile(req, res, file) {
  fs.stat(file, (err, st) => {
    if (err || !st.isFile()) return sendError(res, 404, 'not found');
    res.writeHead(200, {
      'Content-Type': TYPES[path.extname(file).toLowerCase()] || 'application/octet-stream',
      'Content-Length': st.size,
    });
    if (req.method === 'HEAD') return res.end();
    fs.createReadStream(file).on('error', () => res.destroy()).pipe(res);
  });
}

// "/game_data/<name>.bin" from the game-data folder.
function serveGameData(req, res, ctx, match) {
  const name = match[1];
  if (!isSafeName(name)) return sendError(res, 400, 'bad name');
  sendFile(req, res, path.join(ctx.options.gameData, `${name}.bin`));
}

// Any other GET: a file of the content folder, by its URL path.
function serveContent(req, res, ctx) {
  let rel;
  try {
    rel = decodeURIComponent(new URL(req.url, 'http://localhost').pathname);
  } catch {
    return sendError(res, 400, 'bad path');
  }
  if (rel.includes('\0') || rel.split('/').includes('..')) return sendError(res, 400, 'bad path');
  const file = resolveInside(ctx.options.content, rel.replace(/^\/+/, ''));
  if (!file) return sendError(res, 400, 'bad path');
  const rule = hostile.take(rel, ctx);
  if (rule && rule.kind === 'hold') return hostile.hold(rel, () => sendFile(req, res, file), ctx);
  sendFile(req, res, file);
}

module.exports = { sendError, sendFile, serveGameData, serveContent };
