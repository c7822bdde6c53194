// The Phantom Impulse packages of the local server: the basic package (skill_316 with set and hairstyle 348, 1999
// tokens) and the advanced one (skill_317 in place of skill_316, set and hairstyle 349, 999 tokens), each bought once.
'use strict';
const { caller } = require('../lib/resets');
const { skillState } = require('../lib/skills');
const { purchases } = require('../lib/accountShop');

const PACKAGES = [
  { price: 1999, skill: 'skill_316', outfit: '348' },
  { price: 999, skill: 'skill_317', replaces: 'skill_316', outfit: '349' },
];
const INVALID = { status: 0, error: 'Invalid session' };

const packsOf = (character) => character.phantom_packs || (character.phantom_packs = [0, 0]);

// [character id, session key] -> which packages are bought (0 for not yet).
exports.getData = (args, ctx) => {
  const who = caller(ctx, args, false);
  if (!who) return INVALID;
  const [pack1, pack2] = packsOf(who.character);
  return { status: 1, pack_1: pack1, pack_2: pack2 };
};

// [character id, session key, package 0 or 1] -> bought; 2 when the tokens do not reach.
exports.upgradeSkill = (args, ctx) => {
  const who = caller(ctx, args, false);
  if (!who) return INVALID;
  const n = Number(who.rest[0]);
  const pack = PACKAGES[n];
  if (!pack) return { status: 0, error: 'Unknown package' };
  const packs = packsOf(who.character);
  if (packs[n]) return { status: 0, error: 'This package is bought already' };
  if (Number(who.account.tokens || 0) < pack.price) return { status: 2 };
  who.account.tokens = Number(who.account.tokens || 0) - pack.price;
  packs[n] = 1;
  const state = skillState(ctx, who.character);
  state.owned = state.owned.filter((id) => id !== pack.replaces && id !== pack.skill);
  state.owned.unshift(pack.skill);
  const g = Number(who.character.summary.character_gender) === 1 ? 1 : 0;
  // The set and hairstyle come back with the character's record as the shops' purchases do.
  const bought = purchases(who.character);
  const set = `set_${pack.outfit}_${g}`, hair = `hair_${pack.outfit}_${g}`;
  bought.sets[set] = (bought.sets[set] || 0) + 1;
  if (!bought.hairs.includes(hair)) bought.hairs.push(hair);
  return { status: 1 };
};
