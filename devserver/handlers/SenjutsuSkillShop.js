// The sage-mode skill shop of the local server: the character's senjutsu skills and learning a skill of the shop's
// list (the game data's "senjutsu_skill_shop") for its token price (the skill row's price_tokens).
'use strict';
const { params, sessionAccount, sessionCharacter } = require('../lib/session');
const { setting, skillRows } = require('../lib/skills');
const senjutsu = require('../lib/senjutsu');

function shopList(ctx) {
  const shop = setting(ctx, 'senjutsu_skill_shop');
  const list = shop && Array.isArray(shop.skills) && shop.skills.length ? shop.skills : ['skill_3501', 'skill_3502'];
  return list.map(String);
}

function caller(ctx, args) {
  const [charId, sessionkey] = params(args);
  const character = sessionCharacter(ctx, charId, sessionkey);
  if (!character) return { refusal: { status: 0, error: 'Invalid session' } };
  return { account: sessionAccount(ctx, sessionkey), state: senjutsu.senjutsuState(character), rest: params(args).slice(2) };
}

// [character id, session key] -> the learned senjutsu skills.
exports.getData = (args, ctx) => {
  const { state, refusal } = caller(ctx, args);
  if (refusal) return refusal;
  return { status: 1, data: senjutsu.skillList(state) };
};

// [character id, session key, skill id] -> the skills after learning and the new token balance.
exports.learnSkill = (args, ctx) => {
  const { account, state, refusal, rest } = caller(ctx, args);
  if (refusal) return refusal;
  const id = String(rest[0]);
  if (!shopList(ctx).includes(id)) return { status: 2, result: 'This skill is not sold here.' };
  if (state.skills.some((e) => e.id === id)) return { status: 2, result: 'You already own this skill.' };
  const row = skillRows(ctx).get(id);
  const price = row ? Number(row.price_tokens) || 0 : 0;
  const tokens = Number(account.tokens) || 0;
  if (tokens < price) return { status: 2, result: "You don't have enough tokens!" };
  account.tokens = tokens - price;
  state.skills.push({ id, level: 1, type: senjutsu.typeOf(id) });
  return { status: 1, result: 'Skill succesfully learned.', data: senjutsu.skillList(state), tokens: account.tokens };
};
