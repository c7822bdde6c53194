// Start-up and login calls of the local server.
'use strict';
const crypto = require('crypto');
const { cipher, params, accounts, sessionAccount, decryptPassword } = require('../lib/session');
const { characterRecord } = require('../lib/characterRecord');

// ["<build>"] -> status 1 with the cipher, the content host (this server) and the client version.
exports.checkVersion = (args, ctx, call) => {
  const { key, iv } = cipher(ctx);
  return { status: 1, _: iv, __: key, cdn: `${call.origin}/`, _rm: false, client_version: '1.0.22' };
};

// [user, encrypted password, iv, integrity, integrity, key, integrity, integrity, password length]
exports.loginUser = (args, ctx) => {
  const { key, iv } = cipher(ctx);
  const [user, sealed, sentIv, , , sentKey, , , length] = params(args);
  if (String(sentKey) !== key || Number(sentIv) !== iv) return { status: 3, error: 'session expired' };
  let password;
  try {
    password = decryptPassword(ctx, sealed);
  } catch (err) {
    return { status: 2 };
  }
  const account = accounts(ctx).get(String(user));
  // The client counts the password in 16-bit units, as JavaScript's length does.
  if (!account || account.password !== password || Number(length) !== password.length) return { status: 2 };
  if (account.ban_info) return { status: 0, ban_info: account.ban_info };
  const sessionkey = crypto.randomBytes(16).toString('hex');
  ctx.state.sessions.set(sessionkey, String(user));
  return {
    status: 1,
    __: key,
    uid: account.uid,
    sessionkey,
    events: account.events || ['event', 'leaderboard'],
    village_theme: account.village_theme,
    bulk_use_max: account.bulk_use_max,
    is_staff: account.is_staff,
    clan_logo_on_body: account.clan_logo_on_body,
    clan_season: 3,
    crew_season: 2,
    sw_season: 1,
    banners: account.banners || [],
  };
};

// [user, mail, password, capability summary]
exports.registerUser = (args, ctx) => {
  const [user, mail, password] = params(args).map((a) => (a === null || a === undefined ? '' : String(a)));
  const all = accounts(ctx);
  if (!user || !mail || password.length < 6) return { status: 0, error: 'invalid registration' };
  if (all.has(user)) return { status: 2, result: 'Username already taken' };
  all.set(user, { password, mail, account_type: 0, tokens: 0, uid: String(++ctx.state.nextUid), characters: [] });
  return { status: 1, result: 'ok' };
};

// [account id, session key]
exports.getAllCharacters = (args, ctx) => {
  const [uid, sessionkey] = params(args);
  const account = sessionAccount(ctx, sessionkey);
  if (!account || account.uid !== String(uid)) return { status: 0, error: 'Invalid session' };
  const fields = {
    account_type: account.account_type,
    tokens: account.tokens,
    market_coins: account.market_coins || 0,
    market_unlocked: !!account.market_unlocked,
  };
  if (account.characters.length === 0) return { status: 2, ...fields };
  return {
    status: 1,
    ...fields,
    emblem_duration: account.emblem_duration || 0,
    total_characters: account.characters.length,
    account_data: account.characters.map((c) => c.summary),
  };
};

// [character id, session key] -> the character's whole record (lib/characterRecord.js).
exports.getCharacterData = (args, ctx) => {
  const [charId, sessionkey] = params(args);
  return characterRecord(ctx, charId, sessionkey);
};
