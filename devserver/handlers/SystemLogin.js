// Start-up and login calls of the local server.
'use strict';
const crypto = require('crypto');

// The login cipher's key material, made once per server run and handed out by the version check: a 16-character
// key text and a number whose text gives the initialisation vector.
function cipher(ctx) {
  if (!ctx.state.loginCipher) {
    ctx.state.loginCipher = {
      key: crypto.randomBytes(8).toString('hex'),
      iv: crypto.randomInt(1_000_000_000, 2_000_000_000),
    };
  }
  return ctx.state.loginCipher;
}
exports.cipher = cipher;

// ["<build>"] -> status 1 with the cipher, the content host (this server) and the client version.
exports.checkVersion = (args, ctx, call) => {
  const { key, iv } = cipher(ctx);
  return { status: 1, _: iv, __: key, cdn: `${call.origin}/`, _rm: false, client_version: '1.0.22' };
};
