// Talent calls of the local server: the learned talent skills, raising one with talent points, TP packages for
// tokens and discovering a talent. The talent state lives on the character for the run: its three talent fields
// and its TP and gold in the character's summary (so the roster and the character record show them), its learned
// skills in `talent_skills`, and the tokens on the account. Talents, their skills and prices come from the game data
// the server hands out ("talent_shop", "talent_info", "talent_description" of gamedata.bin).
'use strict';
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');
const { params, sessionAccount, sessionCharacter } = require('../lib/session');

// TP to reach levels 1 to 10.
const LEVEL_COST = [5, 10, 25, 50, 100, 200, 300, 450, 600, 800];
const MAX_LEVEL = 10;
const PREREQUISITE_LEVEL = 5;
// TP added and tokens charged by packages 0 to 3.
const PACKAGES = [
  { add: 20, price: 20 },
  { add: 125, price: 100 },
  { add: 250, price: 200 },
  { add: 600, price: 400 },
];

// The game data's settings by id, read once per run.
function settings(ctx) {
  if (!ctx.state.talentSettings) {
    const file = path.join(ctx.options.gameData, 'gamedata.bin');
    const list = JSON.parse(zlib.inflateSync(fs.readFileSync(file)).toString('utf8'));
    ctx.state.talentSettings = new Map(list.map((entry) => [entry.id, entry.data]));
  }
  return ctx.state.talentSettings;
}

function hasTalent(value) {
  return value !== null && value !== undefined && !['', '0', 'null'].includes(String(value));
}

// The talents a character holds: [extreme, secret, secret], null for an empty slot.
function talentsOf(character) {
  const s = character.summary;
  return [s.character_talent_1, s.character_talent_2, s.character_talent_3].map((t) => (hasTalent(t) ? String(t) : null));
}

function skillsOf(character) {
  if (!character.talent_skills) character.talent_skills = [];
  return character.talent_skills;
}

// The character of the call, or a reply refusing it.
function caller(ctx, args) {
  const [charId, sessionkey] = params(args);
  const character = sessionCharacter(ctx, charId, sessionkey);
  if (!character) return { refusal: { status: 0, error: 'Invalid session' } };
  return { character, account: sessionAccount(ctx, sessionkey), rest: params(args).slice(2) };
}

// The talent a skill belongs to among the character's talents, with the skill's description row.
function findSkill(ctx, character, skillId) {
  const descriptions = settings(ctx).get('talent_description') || {};
  for (const talent of talentsOf(character)) {
    if (!talent) continue;
    for (let n = 1; descriptions[`talent_${talent}_skill_${n}`]; ++n) {
      const row = descriptions[`talent_${talent}_skill_${n}`];
      if (row.talent_skill_id === skillId) return { talent, row };
    }
  }
  return null;
}

function levelIn(character, skillId, talent) {
  const entry = skillsOf(character).find((e) => e.item_id === skillId && e.talent_type === talent);
  return entry ? entry.item_level : 0;
}

function unlocked(character, row, talent) {
  for (const field of ['talent_link_skill_id', 'talent_link_skill_id2']) {
    const linked = row[field];
    if (linked === null || linked === undefined || linked === '' || String(linked) === '0') continue;
    if (levelIn(character, String(linked), talent) < PREREQUISITE_LEVEL) return false;
  }
  return true;
}

// [character id, session key] -> the learned talent skills.
exports.getTalentSkills = (args, ctx) => {
  const { character, refusal } = caller(ctx, args);
  if (refusal) return refusal;
  return { status: 1, data: skillsOf(character).map((e) => ({ ...e })) };
};

// [character id, session key, skill id, 1 for as many levels as the TP pays, else 0] -> the new TP balance.
exports.upgradeSkill = (args, ctx) => {
  const { character, refusal, rest } = caller(ctx, args);
  if (refusal) return refusal;
  const [skillId, max] = rest;
  const found = findSkill(ctx, character, String(skillId));
  if (!found) return { status: 2, result: 'You do not have this talent skill.' };
  if (!unlocked(character, found.row, found.talent)) return { status: 2, result: 'This skill is still locked.' };
  const current = levelIn(character, String(skillId), found.talent);
  if (current >= MAX_LEVEL) return { status: 2, result: 'This skill is already at the maximum level.' };
  const balance = Number(character.summary.character_tp) || 0;
  let target = current;
  let cost = 0;
  for (let level = current + 1; level <= MAX_LEVEL; ++level) {
    if (cost + LEVEL_COST[level - 1] > balance) break;
    cost += LEVEL_COST[level - 1];
    target = level;
    if (Number(max) !== 1) break;
  }
  if (target === current) return { status: 2, result: 'Not enough TP!' };
  const list = skillsOf(character);
  const entry = list.find((e) => e.item_id === String(skillId) && e.talent_type === found.talent);
  if (entry) entry.item_level = target;
  else list.push({ item_id: String(skillId), item_level: target, talent_type: found.talent });
  character.summary.character_tp = balance - cost;
  return { status: 1, current_tp: character.summary.character_tp };
};

// [character id, session key, package 0 to 3] -> the tokens charged and the TP added.
exports.buyPackageTP = (args, ctx) => {
  const { character, account, refusal, rest } = caller(ctx, args);
  if (refusal) return refusal;
  const pack = PACKAGES[Number(rest[0])];
  if (!Number.isInteger(Number(rest[0])) || !pack) return { status: 0, error: 'Invalid package' };
  if ((Number(account.tokens) || 0) < pack.price) return { status: 2, result: "You Don't Have Enough Token" };
  account.tokens = (Number(account.tokens) || 0) - pack.price;
  character.summary.character_tp = (Number(character.summary.character_tp) || 0) + pack.add;
  return { status: 1, price: pack.price, add: pack.add };
};

// [character id, session key, "Extreme" or "Secret", talent id] -> the slot filled and the new balances.
exports.discoverTalent = (args, ctx) => {
  const { character, account, refusal, rest } = caller(ctx, args);
  if (refusal) return refusal;
  const [mode, id] = rest.map((v) => String(v));
  const shop = settings(ctx).get('talent_shop') || {};
  const list = mode === 'Extreme' ? shop.extreme : mode === 'Secret' ? shop.secret : null;
  if (!list || !list.some((family) => family.id === id)) return { status: 0, error: 'Unknown talent' };
  const info = (settings(ctx).get('talent_info') || {})[id] || {};
  const s = character.summary;
  const level = Number(s.character_level) || 0;
  const rank = Number(s.character_rank) || 0;
  const [extreme, first, second] = talentsOf(character);
  let slot;
  if (mode === 'Extreme') {
    if (extreme) return { status: 2, result: 'You already have an extreme talent.' };
    if (level < 40) return { status: 2, result: 'Must be level 40!' };
    slot = 1;
  } else {
    if (id === first || id === second || (first && second)) return { status: 2, result: 'You already have this talent.' };
    if (!first && level < 50) return { status: 2, result: 'Must be level 50!' };
    if (first && (rank < 6 || level < 60)) return { status: 2, result: 'Must be a Special Jounin of level 60!' };
    slot = first ? 3 : 2;
  }
  const gold = Number(s.character_gold) || 0;
  const tokens = Number(account.tokens) || 0;
  const priceGold = Number(info.price_gold) || 0;
  const priceToken = Number(info.price_token) || 0;
  if (gold < priceGold) return { status: 2, result: "You don't have enough gold!" };
  if (tokens < priceToken) return { status: 2, result: "You don't have enough tokens!" };
  s.character_gold = gold - priceGold;
  account.tokens = tokens - priceToken;
  s[`character_talent_${slot}`] = id;
  return { status: 1, newt: slot, tokens: account.tokens, golds: s.character_gold };
};
