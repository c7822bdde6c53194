// The result digest the client sends with battle starts and results: SHA-256 in hexadecimal, or HMAC-SHA256 under
// the deployment's key when the server is given one (DUSKWARDEN_RESULT_DIGEST_KEY, as the client reads it).
// `hash` and `battleHash` are the client's digest kit (REVAD): both are this digest.
'use strict';
const crypto = require('crypto');

function resultDigest(text) {
  const key = process.env.DUSKWARDEN_RESULT_DIGEST_KEY || '';
  const algorithm = process.env.DUSKWARDEN_RESULT_DIGEST || (key ? 'hmac-sha256' : 'sha256');
  if (algorithm === 'hmac-sha256') return crypto.createHmac('sha256', key).update(text, 'utf8').digest('hex');
  return crypto.createHash('sha256').update(text, 'utf8').digest('hex');
}

const hash = resultDigest;
const battleHash = resultDigest;

module.exports = { resultDigest, hash, battleHash };
