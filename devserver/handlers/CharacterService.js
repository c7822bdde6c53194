// Character calls of the local server: the roster preview and new characters.
'use strict';
const crypto = require('crypto');
const { resultDigest } = require('../lib/digest');
const { accounts, params, sessionAccount, sessionCharacter } = require('../lib/session');
const { characterRecord } = require('../lib/characterRecord');
const { trialSkills } = require('../lib/trialSkills');
const { profiles, friendsOf } = require('../lib/profiles');
const { otherPlayer } = require('../lib/pvp');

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

function otherAccountCharacter(ctx, id) {
  for (const account of accounts(ctx).values()) {
    const character = account.characters.find((c) => String(c.char_id) === String(id));
    if (character) return { account, character };
  }
  return undefined;
}

// [character id, session key, character to show, null] -> the character as others see it: a character of the own
// account (the roster preview reads its looks) or another player of the server; friend tells whether the shown
// player is the caller's friend. A battle names its mode in place of the null and gets an own character's whole
// record, as a battle unit reads it, and so does a raid for its teammates.
exports.getInfo = (args, ctx) => {
  const [charId, sessionkey, shown, mode] = params(args);
  const account = sessionAccount(ctx, sessionkey);
  if (!account) return { status: 0, error: 'Invalid session' };
  const own = account.characters.find((c) => String(c.char_id) === String(shown));
  // A fixture character may be marked so that its looks cannot be had, for the client's failure path.
  if (own && own.info_fails) return { status: 0, error: 'Appearance unavailable' };
  if (own && mode !== undefined && mode !== null && mode !== '') {
    const record = characterRecord(ctx, shown, sessionkey);
    record.character_data = { ...record.character_data, character_id: own.char_id,
      character_name: own.summary.character_name, character_gender: own.summary.character_gender,
      character_element_1: own.summary.character_element_1 };
    return record;
  }
  // A co-op raid fights beside the room's other players, each of its own account: their whole records as their own
  // sessions get them.
  const mates = ((ctx.state.coopRaidMates || {})[String(charId)]) || [];
  const mate = !own && mode === 'MISSION' && mates.includes(String(shown)) ? otherAccountCharacter(ctx, shown) : undefined;
  const mateSession = mate && [...ctx.state.sessions.entries()].find(([, user]) => ctx.state.accounts.get(user) === mate.account);
  if (mateSession) {
    const record = characterRecord(ctx, shown, mateSession[0]);
    const s = mate.character.summary;
    record.character_data = { ...record.character_data, character_id: mate.character.char_id,
      character_name: s.character_name, character_gender: s.character_gender, character_element_1: s.character_element_1 };
    delete record.tokens;
    return record;
  }
  // A PvP room shows the other fighter, and a crew or clan battle fields the mates, who may be players of any account.
  const other = !own && (mode === 'PVP' || mode === 'CREW' || mode === 'CLAN') ? otherAccountCharacter(ctx, shown) : undefined;
  if (other) {
    const record = ownProfile(ctx, other.account, other.character);
    record.character_data = { ...record.character_data, character_id: Number(shown),
      character_gender: other.character.summary.character_gender };
    return { status: 1, ...record };
  }
  // A PvP room's opponent may be a player no account has (the tournament's entrants): its PvP record.
  const found = own ? ownProfile(ctx, account, own) : mode === 'PVP' ? otherPlayer(ctx, shown) : profiles(ctx).get(String(shown));
  if (!found) return { status: 2, result: 'This player could not be found.' };
  const record = JSON.parse(JSON.stringify(found));
  delete record.char_id;
  record.character_data = { ...record.character_data, character_id: Number(shown) };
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
    // The starting jutsu is one that a first-level character's 100 CP pays for twice and that cools down at once,
    // so that the tutorial battle's two jutsu steps can both be taken.
    sets: {
      weapon: 'wpn_01', back_item: 'back_01', accessory: 'accessory_01', clothing: `set_01_${g}`,
      hairstyle: `hair_${style}_${g}`, face: `face_01_${g}`, hair_color: String(colors || '0|0'),
      skin_color: 'null|null', skills: 'skill_3', senjutsu_skills: '',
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
  return { status: 1, daily: fixture.daily || {}, recruit: (character.recruit || []).map((id) => squadEntry(ctx, id)) };
};

// One recruit of the squad as the board draws it: an NPC by its id, a character with its name, level, rank,
// elements and worn set.
function squadEntry(ctx, id) {
  const text = String(id);
  if (!text.startsWith('char_')) return { type: 'npc', id: { recruiter_id: text } };
  const charId = text.slice('char_'.length);
  const found = profiles(ctx).get(charId);
  if (!found) return { type: 'char', id: Number(charId), info: null };
  const d = found.character_data || {};
  const sets = found.character_sets || {};
  return {
    type: 'char', id: Number(charId),
    info: {
      name: d.character_name, level: d.character_level, rank: d.character_rank, emblem: Number(found.account_type) >= 1,
      element_1: d.character_element_1 || 0, element_2: d.character_element_2 || 0, element_3: d.character_element_3 || 0,
      set: { weapon: sets.weapon, back_item: sets.back_item, clothing: sets.clothing, hairstyle: sets.hairstyle,
        face: sets.face, hair_color: sets.hair_color, skin_color: sets.skin_color },
    },
  };
}

// [character id, session key, NPC id] -> the NPC joins the recruited squad (the newest first, at most two); the reply
// pairs the squad with the digest of its first id, which the client checks.
exports.recruitTeammate = (args, ctx) => {
  const [charId, sessionkey, npcId] = params(args);
  const character = sessionCharacter(ctx, charId, sessionkey);
  if (!character) return { status: 0, error: 'Invalid session' };
  if (!/^npc_\d+$/.test(String(npcId))) return { status: 2, result: 'This teammate cannot be recruited.' };
  const squad = (character.recruit || []).filter((id) => id !== String(npcId));
  squad.unshift(String(npcId));
  character.recruit = squad.slice(0, 2);
  return { status: 1, recruiters: [character.recruit, resultDigest(character.recruit[0])] };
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
// character (the character record hands them out from then on). Points must be whole, not below 0 and add up to the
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

// --- skills: the skill set, its presets and the academy ----------------------------------------------------------
const { skillRows, skillState, split } = require('../lib/skills');

const presetList = (state) => state.presets.map((p) => ({ id: p.id, skills: p.skills }));

// The equipped set a client sends: at most 8 owned skills, no repeats.
function checkedSet(state, text, trial = []) {
  const list = split(text);
  if (list.length === 0) return { error: 'Equipped skill cannot empty' };
  if (list.length > 8 || new Set(list).size !== list.length) return { error: 'Invalid skill set' };
  const owned = list.filter((id) => state.owned.includes(id));
  if (!list.every((id) => owned.includes(id) || trial.includes(id))) {
    return { error: 'You do not own every skill of this set' };
  }
  // Borrowed skills only come with one of the character's own.
  if (owned.length === 0) return { error: 'Equip at least 1 owned skill to use trial skills.' };
  return { list };
}

// [character id, session key] -> the presets.
exports.getSkillSets = (args, ctx) => {
  const [charId, sessionkey] = params(args);
  const character = sessionCharacter(ctx, charId, sessionkey);
  if (!character) return { status: 0, error: 'Invalid session' };
  return { status: 1, skillsets: presetList(skillState(ctx, character)) };
};

// [character id, session key, preset id, skills] -> the preset holds the skills, which become the equipped set.
exports.saveSkillSet = (args, ctx) => {
  const [charId, sessionkey, presetId, skills] = params(args);
  const character = sessionCharacter(ctx, charId, sessionkey);
  if (!character) return { status: 0, error: 'Invalid session' };
  const state = skillState(ctx, character);
  const preset = state.presets.find((p) => String(p.id) === String(presetId));
  if (!preset) return { status: 2, result: 'This preset does not exist' };
  const checked = checkedSet(state, skills);
  if (checked.error) return { status: 2, result: checked.error };
  preset.skills = checked.list.join(',');
  character.sets.skills = preset.skills;
  return { status: 1, skillsets: presetList(state) };
};

// [character id, session key] -> one more preset, holding the equipped set; the first is free, then 200 tokens with
// a premium account and 600 without.
exports.createSkillSet = (args, ctx) => {
  const [charId, sessionkey] = params(args);
  const account = sessionAccount(ctx, sessionkey);
  const character = sessionCharacter(ctx, charId, sessionkey);
  if (!character || !account) return { status: 0, error: 'Invalid session' };
  const state = skillState(ctx, character);
  if (state.presets.length >= 4) return { status: 2, result: 'You already have every preset slot.' };
  const price = state.presets.length === 0 ? 0 : Number(account.account_type) >= 1 ? 200 : 600;
  if (Number(account.tokens || 0) < price) return { status: 2, result: 'Not enough tokens.' };
  account.tokens = Number(account.tokens || 0) - price;
  state.presets.push({ id: state.nextPresetId++, skills: String(character.sets.skills || '') });
  return { status: 1, skillsets: presetList(state) };
};

// [character id, session key, skills] -> the equipped set.
exports.equipSkillSet = (args, ctx) => {
  const [charId, sessionkey, skills] = params(args);
  const character = sessionCharacter(ctx, charId, sessionkey);
  if (!character) return { status: 0, error: 'Invalid session' };
  const checked = checkedSet(skillState(ctx, character), skills, trialSkills(ctx));
  if (checked.error) return { status: 2, result: checked.error };
  character.sets.skills = checked.list.join(',');
  return { status: 1 };
};

// [session key, character id, skill id] -> learns an academy skill for its gold price, else its token price.
// 2 owned, 3 short of gold or tokens, 4 an element the character lacks, 5 level too low, 6 premium only.
exports.buySkill = (args, ctx) => {
  const [sessionkey, charId, skillId] = params(args);
  const account = sessionAccount(ctx, sessionkey);
  const character = sessionCharacter(ctx, charId, sessionkey);
  if (!character || !account) return { status: 0, error: 'Invalid session' };
  const row = skillRows(ctx).get(String(skillId));
  if (!row) return { status: 0, error: 'Unknown skill' };
  const state = skillState(ctx, character);
  const summary = character.summary;
  if (state.owned.includes(row.id)) return { status: 2 };
  const type = Number(row.type);
  const elements = [summary.character_element_1, summary.character_element_2, summary.character_element_3].map(Number);
  if (type >= 1 && type <= 5 && !elements.includes(type)) return { status: 4 };
  if (Number(summary.character_level) < Number(row.level || 0)) return { status: 5 };
  if (row.premium === true && Number(account.account_type) < 1) return { status: 6 };
  const gold = Number(row.price_gold || 0);
  const tokens = gold > 0 ? 0 : Number(row.price_tokens || 0);
  if (Number(summary.character_gold) < gold || Number(account.tokens || 0) < tokens) return { status: 3 };
  summary.character_gold = Number(summary.character_gold) - gold;
  account.tokens = Number(account.tokens || 0) - tokens;
  state.owned.unshift(row.id);
  return {
    status: 1,
    data: {
      character_gold: summary.character_gold, account_tokens: account.tokens,
      character_element_1: summary.character_element_1, character_element_2: summary.character_element_2,
      character_element_3: summary.character_element_3,
    },
  };
};

// --- the account popups: deleting a character, rename badges and renaming -----------------------------------------
const BADGE_PRICE = 200;

// [character id, session key, account user name, password] -> the character is gone from the account. The user name
// must be the session's own and the password the account's; the character must be one of the account's.
exports.deleteCharacter = (args, ctx) => {
  const [charId, sessionkey, user, password] = params(args);
  const account = sessionAccount(ctx, sessionkey);
  if (!account || ctx.state.sessions.get(String(sessionkey)) !== String(user)) return { status: 0, error: 'Invalid session' };
  const at = account.characters.findIndex((c) => String(c.char_id) === String(charId));
  if (at < 0) return { status: 2, result: 'This character does not exist.' };
  if (typeof password !== 'string' || password !== account.password) return { status: 2, result: 'Wrong password.' };
  account.characters.splice(at, 1);
  return { status: 1 };
};

// The rename badges a character owns: its fixture count at first, then as this run changes it.
function badges(character) {
  if (character.rename_badges === undefined) character.rename_badges = 0;
  return character.rename_badges;
}

// [session key, character id, amount] -> the badges bought for 200 tokens each, with the count now owned in `badge`;
// 2 when the tokens do not reach.
exports.buyRenameBadge = (args, ctx) => {
  const [sessionkey, charId, amount] = params(args);
  const account = sessionAccount(ctx, sessionkey);
  const character = sessionCharacter(ctx, charId, sessionkey);
  if (!account || !character) return { status: 0, error: 'Invalid session' };
  const n = Number(amount);
  if (!Number.isInteger(n) || n < 1 || n > 999) return { status: 0, error: 'Invalid amount' };
  const cost = n * BADGE_PRICE;
  if (Number(account.tokens || 0) < cost) return { status: 2 };
  account.tokens = Number(account.tokens || 0) - cost;
  character.rename_badges = badges(character) + n;
  return { status: 1, badge: character.rename_badges };
};

// [session key, character id, new name] -> the character's new name, paid with 3 badges on a free account and 1 on
// any other; 2 with the reason when the name cannot be had or the badges do not reach.
exports.rename = (args, ctx) => {
  const [sessionkey, charId, name] = params(args);
  const account = sessionAccount(ctx, sessionkey);
  const character = sessionCharacter(ctx, charId, sessionkey);
  if (!account || !character) return { status: 0, error: 'Invalid session' };
  const text = typeof name === 'string' ? name.trim() : '';
  if ([...text].length < 2 || [...text].length > 20 || /[<>&"']/.test(text)) {
    return { status: 2, result: 'This nickname cannot be used.' };
  }
  for (const other of ctx.state.accounts.values()) {
    if (other.characters.some((c) => c !== character && c.summary.character_name.toLowerCase() === text.toLowerCase())) {
      return { status: 2, result: 'This nickname is already taken.' };
    }
  }
  const needed = Number(account.account_type) === 0 ? 3 : 1;
  if (badges(character) < needed) return { status: 2, result: 'You do not have enough rename badges.' };
  character.rename_badges -= needed;
  character.summary.character_name = text;
  return { status: 1, result: `Your nickname is now ${text}.` };
};

// --- the account headquarters and the style and animation shops (lib/accountShop.js) ------------------------------
for (const call of ['convertTokensToGold', 'getStylePreview', 'buyItem', 'changeGender', 'buyAnimation', 'useAnimation']) {
  exports[call] = require('../lib/accountShop')[call];
}

// --- the gear screen's sales, item uses and presets, the battle bag's uses (lib/gear.js) --------------------------
exports.sellItem = require('../lib/gear').sellItem;
exports.useItem = require('../lib/gear').useItem;
exports.useBattleItem = require('../lib/gear').useBattleItem;
exports.getGearPresets = require('../lib/gear').getGearPresets;
exports.unlockGearPresetSlot = require('../lib/gear').unlockGearPresetSlot;
exports.updateGearPreset = require('../lib/gear').updateGearPreset;
exports.renameGearPreset = require('../lib/gear').renameGearPreset;

// --- the reset screens and the special class change (lib/resets.js) -----------------------------------------------
const resets = require('../lib/resets');
for (const name of ['resetElements', 'resetTalents', 'resetSenjutsu', 'buyGanMaterial', 'buyTalentEssential',
  'buySenjutsuEssential', 'getClassChangePrice', 'changeSpecialClass']) {
  exports[name] = resets[name];
}
