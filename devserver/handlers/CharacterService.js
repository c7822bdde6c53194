// Character calls of the local server: the roster preview and new characters.
'use strict';
const crypto = require('crypto');
const { accounts, getCharacterData, params, sessionAccount, sessionCharacter } = require('./SystemLogin');

// Other players of the local server (fixtures/profiles.json) and who is whose friend.
function profiles(ctx) {
  if (!ctx.state.profiles) {
    const seed = ctx.readFixture('profiles.json') || {};
    ctx.state.profiles = new Map((seed.players || []).map((p) => [String(p.char_id), p]));
    ctx.state.friends = new Map(Object.entries(seed.friends || {}).map(([id, list]) => [id, new Set(list.map(String))]));
  }
  return ctx.state.profiles;
}
exports.profiles = profiles;

function friendsOf(ctx, charId) {
  profiles(ctx);
  const key = String(charId);
  if (!ctx.state.friends.has(key)) ctx.state.friends.set(key, new Set());
  return ctx.state.friends.get(key);
}
exports.friendsOf = friendsOf;

// A character of the session's own account as others see it.
function ownProfile(ctx, account, character) {
  const s = character.summary;
  const g = String(s.character_gender === 1 ? 1 : 0);
  const sets = {};
  for (const [k, v] of Object.entries(character.sets)) sets[k] = typeof v === 'string' ? v.replace('%s', g) : v;
  const base = ctx.readFixture('character_data.json') || {};
  return {
    character_data: {
      character_name: s.character_name, character_level: s.character_level, character_xp: s.character_xp,
      character_rank: s.character_rank, character_class: null, character_element_1: s.character_element_1,
      character_element_2: s.character_element_2, character_element_3: s.character_element_3,
      character_talent_1: s.character_talent_1, character_talent_2: s.character_talent_2,
      character_talent_3: s.character_talent_3,
    },
    character_sets: sets,
    character_points: character.points || base.character_points || {},
    character_inventory: { char_talent_skills: '', char_senjutsu_skills: '' },
    pet_data: base.pet_data || null,
    account_type: account.account_type || 0,
    clan: null,
  };
}

// [character id, session key, character to show, null] -> the character as others see it: a character of the own
// account (the roster preview reads its looks) or another player of the server; friend tells whether the shown
// player is the caller's friend. A battle names its mode in place of the null and gets an own character's whole
// record, as a battle unit reads it.
exports.getInfo = (args, ctx) => {
  const [charId, sessionkey, shown, mode] = params(args);
  const account = sessionAccount(ctx, sessionkey);
  if (!account) return { status: 0, error: 'Invalid session' };
  const own = account.characters.find((c) => String(c.char_id) === String(shown));
  // A fixture character may be marked so that its looks cannot be had, for the client's failure path.
  if (own && own.info_fails) return { status: 0, error: 'Appearance unavailable' };
  if (own && mode !== undefined && mode !== null && mode !== '') {
    const record = getCharacterData([shown, sessionkey], ctx);
    record.character_data = { ...record.character_data, character_id: own.char_id,
      character_name: own.summary.character_name, character_gender: own.summary.character_gender,
      character_element_1: own.summary.character_element_1 };
    return record;
  }
  const found = own ? ownProfile(ctx, account, own) : profiles(ctx).get(String(shown));
  if (!found) return { status: 2, result: 'This player could not be found.' };
  const record = JSON.parse(JSON.stringify(found));
  delete record.char_id;
  return { status: 1, ...record, friend: friendsOf(ctx, charId).has(String(shown)) };
};

// [[account id, digest of the session key, name, gender, element, hair colours, hair style]]
exports.characterRegister = (args, ctx) => {
  const [uid, digest, name, gender, element, colors, hair] = Array.isArray(params(args)[0]) ? params(args)[0] : [];
  accounts(ctx);
  let account;
  for (const [key] of ctx.state.sessions) {
    if (crypto.createHash('sha256').update(key).digest('hex') === String(digest)) account = sessionAccount(ctx, key);
  }
  if (!account || account.uid !== String(uid)) return { status: 0, error: 'Invalid session' };
  const text = String(name || '');
  if ([...text].length < 2) return { status: 0, error: 'Invalid name' };
  for (const other of ctx.state.accounts.values()) {
    if (other.characters.some((c) => c.summary.character_name.toLowerCase() === text.toLowerCase())) {
      return { status: 2 };
    }
  }
  if (account.characters.length >= 6) return { status: 0, error: 'No free slot' };
  ctx.state.nextCharId = (ctx.state.nextCharId || 90000) + 1;
  const g = Number(gender) === 1 ? 1 : 0;
  const style = String(Math.min(18, Math.max(1, Number(hair) || 1))).padStart(2, '0');
  const el = Math.min(5, Math.max(1, Number(element) || 1));
  account.characters.push({
    char_id: ctx.state.nextCharId,
    tutorial_complete: false,
    summary: {
      char_id: ctx.state.nextCharId, character_name: text, character_level: 1, character_xp: 0,
      character_gender: g, character_rank: 1, character_element_1: el, character_element_2: 0,
      character_element_3: 0, character_talent_1: null, character_talent_2: null, character_talent_3: null,
      character_gold: 1000, character_tp: 0, character_prestige: 0,
    },
    sets: {
      weapon: 'wpn_01', back_item: 'back_01', accessory: 'accessory_01', clothing: `set_01_${g}`,
      hairstyle: `hair_${style}_${g}`, face: `face_01_${g}`, hair_color: String(colors || '0|0'),
      skin_color: 'null|null', skills: 'skill_1', senjutsu_skills: '',
    },
  });
  return { status: 1 };
};

// [character id, session key] -> the mission board's opening data: the entries left today of the daily missions
// (devserver/fixtures/missions.json) and the recruited squad.
exports.getMissionRoomData = (args, ctx) => {
  const [charId, sessionkey] = params(args);
  const character = sessionCharacter(ctx, charId, sessionkey);
  if (!character) return { status: 0, error: 'Invalid session' };
  const fixture = ctx.readFixture('missions.json') || {};
  return { status: 1, daily: fixture.daily || {}, recruit: character.recruit || [] };
};

// [character id, session key] -> the squad dismissed.
exports.removeRecruitments = (args, ctx) => {
  const [charId, sessionkey] = params(args);
  const character = sessionCharacter(ctx, charId, sessionkey);
  if (!character) return { status: 0, error: 'Invalid session' };
  character.recruit = [];
  return { status: 1, result: 'Your teammates have left the squad.' };
};

// [character id, session key, wind, fire, lightning, water, earth, free] -> the element points kept for the
// character (getCharacterData hands them out from then on). Points must be whole, not below 0 and add up to the
// character's level with the free ones.
exports.setPoints = (args, ctx) => {
  const [charId, sessionkey, ...values] = params(args);
  const character = sessionCharacter(ctx, charId, sessionkey);
  if (!character) return { status: 0, error: 'Invalid session' };
  const points = values.slice(0, 6).map(Number);
  if (points.length !== 6 || points.some((p) => !Number.isInteger(p) || p < 0)) {
    return { status: 0, error: 'Invalid points' };
  }
  const level = Number(character.summary.character_level) || 0;
  if (points.reduce((a, b) => a + b, 0) !== level) return { status: 0, error: 'Invalid points' };
  const [wind, fire, lightning, water, earth, free] = points;
  character.points = {
    atrrib_wind: wind, atrrib_fire: fire, atrrib_lightning: lightning, atrrib_water: water, atrrib_earth: earth,
    atrrib_free: free,
  };
  ctx.state.setPointsCalls = (ctx.state.setPointsCalls || 0) + 1;
  return { status: 1 };
};

// The gear screen's save: [character id, session key, weapon, back item, clothing, accessory, hairstyle, hair
// colours, skin colours] -> the outfit kept for the next character load.
exports.equipSet = (args, ctx) => {
  const [charId, sessionkey, weapon, back, clothing, accessory, hair, hairColor, skinColor] = params(args);
  const character = sessionCharacter(ctx, charId, sessionkey);
  if (!character) return { status: 0, error: 'Invalid session' };
  const ids = [weapon, back, clothing, accessory, hair];
  if (!ids.every((id) => typeof id === 'string' && /^[A-Za-z0-9_%]+$/.test(id))) {
    return { status: 2, result: 'That outfit cannot be worn.' };
  }
  const colours = [hairColor, skinColor].map((c) => String(c == null ? 'null|null' : c));
  character.sets = {
    ...character.sets, weapon, back_item: back, clothing, accessory, hairstyle: hair,
    hair_color: colours[0], skin_color: colours[1],
  };
  return { status: 1 };
};

// [character id, session key, item id] -> the whole favourites list after the change. Only gear can be a favourite.
const GEAR_ID = /^(wpn|set|back|accessory|hair)_[A-Za-z0-9_%]+$/;
function changeFavorite(args, ctx, change) {
  const [charId, sessionkey, itemId] = params(args);
  const character = sessionCharacter(ctx, charId, sessionkey);
  if (!character) return { status: 0, error: 'Invalid session' };
  if (typeof itemId !== 'string' || !GEAR_ID.test(itemId)) return { status: 2, result: 'This item cannot be a favorite.' };
  const list = Array.isArray(character.favorites) ? character.favorites : [];
  character.favorites = change(list.filter((id) => id !== itemId), itemId);
  return { status: 1, data: character.favorites };
}
exports.addItemFavorite = (args, ctx) => changeFavorite(args, ctx, (rest, id) => [id, ...rest]);
exports.removeItemFavorite = (args, ctx) => changeFavorite(args, ctx, (rest) => rest);
