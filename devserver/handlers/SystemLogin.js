// Start-up and login calls of the local server.
'use strict';
const crypto = require('crypto');
const { cipher, params, accounts, sessionAccount, sessionCharacter, decryptPassword } = require('../lib/session');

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

// [character id, session key] -> the character's whole record.
exports.getCharacterData = (args, ctx) => {
  const [charId, sessionkey] = params(args);
  const character = sessionCharacter(ctx, charId, sessionkey);
  if (!character) return { status: 0, error: 'Invalid session' };
  const base = ctx.readFixture('character_data.json') || {};
  const data = JSON.parse(JSON.stringify(base));
  data.status = 1;
  data.character_sets = { ...data.character_sets, ...character.sets };
  if (Array.isArray(character.favorites)) {
    data.character_inventory = { ...data.character_inventory, char_item_favorites: character.favorites.join(',') };
  }
  const s = character.summary;
  data.character_data = { ...data.character_data, character_level: s.character_level,
    character_rank: s.character_rank, character_talent_1: s.character_talent_1,
    character_talent_2: s.character_talent_2, character_talent_3: s.character_talent_3 };
  // The PvP points as the league shop left them (lib/pvp.js).
  if (s.character_pvp_points !== undefined || character.pvpPoints !== undefined)
    data.character_data.character_pvp_points = require('../lib/pvp').pvpPoints(ctx, character);
  // The owned skills and the token balance as this run changed them.
  data.character_inventory = { ...data.character_inventory,
    char_skills: require('../lib/skills').skillState(ctx, character).owned.join(',') };
  const account = sessionAccount(ctx, sessionkey);
  if (account && account.tokens !== undefined) data.tokens = account.tokens;
  if (character.points) data.character_points = { ...character.points };
  // The talent skills learned this run (handlers/TalentService.js).
  if (character.talent_skills) {
    data.character_inventory = { ...data.character_inventory,
      char_talent_skills: character.talent_skills.map((e) => `${e.item_id}:${e.item_level}`).join(',') };
  }
  // The owned lists as this run's sales and uses changed them (lib/inventory.js).
  const owned = require('../lib/inventory').recordLists(ctx, character);
  if (owned) data.character_inventory = { ...data.character_inventory, ...owned };
  // The sage mode, its points and skills as this run changed them (lib/senjutsu.js).
  if (character.senjutsu || character.senjutsu_state) {
    const sage = require('../lib/senjutsu').senjutsuState(character);
    data.character_data = { ...data.character_data, character_senjutsu: sage.mode, character_ss: sage.ss };
    data.character_inventory = { ...data.character_inventory,
      char_senjutsu_skills: sage.skills.filter((e) => e.level > 0).map((e) => `${e.id}:${e.level}`).join(',') };
    data.character_sets = { ...data.character_sets, senjutsu_skills: sage.equipped.join(',') };
  }
  // The rename badges as this run changed them (handlers/CharacterService.js).
  if (character.rename_badges > 0) {
    const rest = String(data.character_inventory.char_essentials || '').split(',')
      .filter((e) => e && !e.startsWith('essential_01:'));
    data.character_inventory = { ...data.character_inventory,
      char_essentials: [...rest, `essential_01:${character.rename_badges}`].join(',') };
  }
  // The Seal Gan, scrolls, sage mode and class as the reset screens, the class change and the skill offers left them
  // (lib/resets.js).
  data.character_inventory = require('../lib/resets').inventory(character, data.character_inventory);
  for (const field of ['character_senjutsu', 'character_class']) {
    if (s[field] !== undefined) data.character_data[field] = s[field];
  }
  // The clan as the clan service keeps it (handlers/http/clanService.js): its id, name and logo.
  const clan = require('./http/clanService').characterClan(ctx, character.char_id);
  if (clan) data.clan = clan;
  data.events = { ...data.events, tutorial_complete: character.tutorial_complete === false ? 0 : 1 };
  // The welcome calendar and package as this run left them (handlers/WelcomeLogin.js, handlers/WelcomePackage.js).
  if (character.welcome) {
    data.events.welcome_bonus = require('./WelcomeLogin').welcomeStatus(ctx, character);
    data.events.welcome_package = require('./WelcomePackage').packageStatus(ctx, character);
  }
  data.has_unread_mails = require('../lib/mailbox').hasUnread(ctx, character);
  data.server_time = Math.floor(Date.now() / 1000);
  if (character.news_board) data.news_board = ctx.readFixture('news_board.json') || null;
  if (character.tokens !== undefined) data.tokens = character.tokens;
  // The character's own feature words, in place of the fixture's.
  if (Array.isArray(character.features)) data.features = [...character.features];
  // Hairs, sets and animations bought and animations worn this run (lib/accountShop.js).
  return require('../lib/accountShop').withPurchases(data, character);
};
