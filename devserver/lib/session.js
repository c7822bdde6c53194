// The sessions of the local server: the login cipher of the run, the accounts (fixtures/accounts.json and what the
// run adds) and the account or character a session key names. Every service that takes a session key asks here.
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

// The call's argument array: the client sends it as the call's single parameter.
function params(args) {
  return Array.isArray(args) && args.length === 1 && Array.isArray(args[0]) ? args[0] : args || [];
}

// The accounts of a run start from fixtures/accounts.json (each { password, mail, account_type, tokens, characters })
// and grow with registrations and new characters; they live in memory for the run.
function accounts(ctx) {
  if (!ctx.state.accounts) {
    const seed = ctx.readFixture('accounts.json') || {};
    ctx.state.accounts = new Map();
    let nextId = 1000;
    for (const [user, account] of Object.entries(seed)) {
      ctx.state.accounts.set(user, { ...account, uid: String(++nextId), characters: [...(account.characters || [])] });
    }
    ctx.state.nextUid = nextId;
    ctx.state.sessions = new Map();
  }
  return ctx.state.accounts;
}

// The account of a session key given with an account id (or a character id), or undefined.
function sessionAccount(ctx, sessionkey) {
  accounts(ctx);
  const user = ctx.state.sessions.get(String(sessionkey));
  return user === undefined ? undefined : ctx.state.accounts.get(user);
}

// The character of a session, by its id.
function sessionCharacter(ctx, charId, sessionkey) {
  const account = sessionAccount(ctx, sessionkey);
  if (!account) return undefined;
  return account.characters.find((c) => String(c.char_id) === String(charId));
}

// The password the client sent: Base64 of AES-128-CBC under the run's key, the iv being the decimal text of the
// iv number with PKCS#5 filling cut to one block.
function decryptPassword(ctx, sealed) {
  const { key, iv } = cipher(ctx);
  const ivText = Buffer.from(String(iv), 'utf8');
  const fill = 16 - (ivText.length % 16);
  const ivBytes = Buffer.concat([ivText, Buffer.alloc(fill, fill)]).subarray(0, 16);
  const decipher = crypto.createDecipheriv('aes-128-cbc', Buffer.from(key, 'utf8'), ivBytes);
  return Buffer.concat([decipher.update(Buffer.from(String(sealed), 'base64')), decipher.final()]).toString('utf8');
}

module.exports = { cipher, params, accounts, sessionAccount, sessionCharacter, decryptPassword };
