// Sage-mode calls of the local server: the learned senjutsu skills, raising one with senjutsu points (SS), SS
// packages for tokens, the equipped skills and learning a sage mode. The state lives on the character for the run
// (lib/senjutsu.js); gold is in the character's summary and tokens on the account.
'use strict';
const { params, sessionAccount, sessionCharacter } = require('../lib/session');
const senjutsu = require('../lib/senjutsu');

// The character of the call, or a reply refusing it.
function caller(ctx, args) {
  const [charId, sessionkey] = params(args);
  const character = sessionCharacter(ctx, charId, sessionkey);
  if (!character) return { refusal: { status: 0, error: 'Invalid session' } };
  return {
    character, account: sessionAccount(ctx, sessionkey), state: senjutsu.senjutsuState(character),
    rest: params(args).slice(2),
  };
}

function levelIn(state, id, type) {
  const entry = state.skills.find((e) => e.id === id && e.type === type);
  return entry ? entry.level : 0;
}

// [character id, session key] -> the learned senjutsu skills.
exports.getSenjutsuSkills = (args, ctx) => {
  const { state, refusal } = caller(ctx, args);
  if (refusal) return refusal;
  return { status: 1, data: senjutsu.skillList(state) };
};

// [character id, session key, skill id, 1 for as many levels as the SS pays, else 0] -> the SS spent.
exports.upgradeSkill = (args, ctx) => {
  const { state, refusal, rest } = caller(ctx, args);
  if (refusal) return refusal;
  const id = String(rest[0]);
  const max = Number(rest[1]) === 1;
  if (!state.mode) return { status: 2, result: 'You have not learned a Sage Mode.' };
  const slot = senjutsu.tree(state.mode).find((s) => s.id === id);
  if (!slot) return { status: 2, result: 'This skill is not in your Sage Mode.' };
  if (slot.links.some((link) => levelIn(state, link, state.mode) < senjutsu.PREREQUISITE_LEVEL)) {
    return { status: 2, result: 'This skill is still locked.' };
  }
  const current = levelIn(state, id, state.mode);
  if (current >= senjutsu.MAX_LEVEL) return { status: 2, result: 'This skill is already at the maximum level.' };
  let target = current;
  let cost = 0;
  for (let level = current + 1; level <= senjutsu.MAX_LEVEL; ++level) {
    if (cost + senjutsu.LEVEL_COST[level - 1] > state.ss) break;
    cost += senjutsu.LEVEL_COST[level - 1];
    target = level;
    if (!max) break;
  }
  if (target === current) return { status: 2, result: 'Not enough Sage Scroll!' };
  const entry = state.skills.find((e) => e.id === id && e.type === state.mode);
  if (entry) entry.level = target;
  else state.skills.push({ id, level: target, type: state.mode });
  state.ss -= cost;
  return { status: 1, spent_ss: cost };
};

// [character id, session key, package 0 to 3] -> the new SS balance.
exports.buyPackageSS = (args, ctx) => {
  const { account, state, refusal, rest } = caller(ctx, args);
  if (refusal) return refusal;
  const pack = senjutsu.PACKAGES[Number(rest[0])];
  if (!Number.isInteger(Number(rest[0])) || !pack) return { status: 0, error: 'Invalid package' };
  const tokens = Number(account.tokens) || 0;
  if (tokens < pack.price) return { status: 2, result: "You Don't Have Enough Token" };
  account.tokens = tokens - pack.price;
  state.ss += pack.ss;
  return { status: 1, ss: state.ss, tokens: account.tokens, result: `You have bought ${pack.ss} Sage Scroll.` };
};

// [character id, session key, equipped skill ids in slot order] -> the list as stored.
exports.equipSkill = (args, ctx) => {
  const { character, state, refusal, rest } = caller(ctx, args);
  if (refusal) return refusal;
  const list = rest[0];
  if (!Array.isArray(list)) return { status: 0, error: 'Invalid list' };
  const ids = list.map(String);
  const limit = senjutsu.maxEquipable(Number(character.summary.character_level) || 0);
  if (ids.length > limit) return { status: 2, result: `You can equip ${limit} Senjutsu skills only.` };
  if (new Set(ids).size !== ids.length) return { status: 2, result: 'A skill can be equipped once only.' };
  for (const id of ids) {
    const owned = state.skills.find((e) => e.id === id && e.level > 0);
    if (!owned) return { status: 2, result: 'You have not learned this skill.' };
    if (senjutsu.isPassive(ctx, id, owned.level)) return { status: 2, result: 'A passive skill cannot be equipped.' };
  }
  state.equipped = ids;
  return { status: 1, skills: ids };
};

// [character id, session key, mode] -> the mode learned, paid in gold or tokens.
exports.discoverSenjutsu = (args, ctx) => {
  const { character, account, state, refusal, rest } = caller(ctx, args);
  if (refusal) return refusal;
  const mode = String(rest[0]);
  const info = senjutsu.modeInfo(ctx, mode);
  if (!info) return { status: 0, error: 'Unknown Sage Mode' };
  const staff = Number(account.account_type) === 99 || account.is_staff === true;
  if (!senjutsu.released(ctx, mode) && !staff) return { status: 2, result: 'Coming Soon!' };
  if (state.mode) return { status: 2, result: 'You can only learn 1 Sage Mode at a time.' };
  const s = character.summary;
  if ((Number(s.character_level) || 0) < 80) return { status: 2, result: 'Must be level 80!' };
  if ((Number(s.character_rank) || 0) < 8) return { status: 2, result: 'Must pass the Ninja Tutor Exam!' };
  const token = Number(info.token) || 0;
  const gold = Number(info.gold) || 0;
  if (token > 0) {
    if ((Number(account.tokens) || 0) < token) return { status: 2, result: "You don't have enough tokens!" };
    account.tokens = (Number(account.tokens) || 0) - token;
  } else {
    if ((Number(s.character_gold) || 0) < gold) return { status: 2, result: "You don't have enough gold!" };
    s.character_gold = (Number(s.character_gold) || 0) - gold;
  }
  state.mode = mode;
  return { status: 1, type: mode, result: `You have learned ${info.name || mode}!` };
};
