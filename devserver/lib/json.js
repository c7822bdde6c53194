// JSON bodies in and out, and the fixture answers of the "/api/" routes.
'use strict';
const path = require('path');
const { sendError } = require('./files');

function sendJson(res, status, value) {
  const body = Buffer.from(JSON.stringify(value));
  res.writeHead(status, { 'Content-Type': 'application/json', 'Content-Length': body.length });
  res.end(body);
}

// The raw request body; rejects (and drops the connection) past `limit` bytes.
function readBody(req, limit) {
  return new Promise((resolve, reject) => {
    const chunks = [];
    let size = 0;
    req.on('data', (c) => {
      size += c.length;
      if (size > limit) {
        reject(new Error('request too large'));
        req.destroy();
      } else {
        chunks.push(c);
      }
    });
    req.on('end', () => resolve(Buffer.concat(chunks)));
    req.on('error', reject);
  });
}

// Reads the request body: JSON, or form fields, or raw text (limit 1 MB).
async function readJsonBody(req) {
  const text = (await readBody(req, 1024 * 1024)).toString('utf8');
  const type = String(req.headers['content-type'] || '');
  if (!text) return {};
  try {
    if (type.includes('json')) return JSON.parse(text);
    if (type.includes('x-www-form-urlencoded')) return Object.fromEntries(new URLSearchParams(text));
  } catch (err) {
    throw new Error(`bad body: ${err.message}`);
  }
  return text;
}

// "/api/<path>" -> <fixtures>/http/api/<path>.json
function serveJsonFixture(req, res, ctx, match) {
  const rel = match[1].split('?')[0];
  if (rel.split('/').some((part) => part === '..' || part === '')) return sendError(res, 400, 'bad path');
  let value;
  try {
    value = ctx.readFixture(path.join('http', 'api', `${rel}.json`));
  } catch (err) {
    return sendError(res, 500, err.message);
  }
  if (value === undefined) return sendError(res, 404, 'not found');
  sendJson(res, 200, value);
}

module.exports = { sendJson, readBody, readJsonBody, serveJsonFixture };
