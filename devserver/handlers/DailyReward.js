// The grade-S reward spinner of the local server (<fixtures>/mission_s.json, "spin"): six rewards, a number of spins
// per character for the run, and the prizes in a fixed order (indexes into the rewards, round again), so that a
// road knows what it wins. A prize is granted here when it is drawn.
'use strict';
const { params, sessionAccount, sessionCharacter } = require('./SystemLogin');
const { grant } = require('../lib/grants');

function spinTable(ctx) {
  return (ctx.readFixture('mission_s.json') || {}).spin || { chance: 0, rewards: [], prizes: [] };
}

function spinState(ctx, character) {
  if (!ctx.state.gradeSSpins) ctx.state.gradeSSpins = new Map();
  const key = String(character.char_id);
  if (!ctx.state.gradeSSpins.has(key)) ctx.state.gradeSSpins.set(key, { used: 0 });
  return ctx.state.gradeSSpins.get(key);
}

// [character id, session key] -> the rewards and the spins left.
exports.getMissionGradeSSpin = (args, ctx) => {
  const [charId, sessionkey] = params(args);
  const character = sessionCharacter(ctx, charId, sessionkey);
  if (!character) return { status: 0, error: 'Invalid session' };
  const table = spinTable(ctx);
  const used = spinState(ctx, character).used;
  return { status: 1, rewards: table.rewards, spin: { chance: Math.max(0, table.chance - used), max: table.chance } };
};

// [character id, session key] -> the prize, "id:quantity", granted; refused once no spin is left.
exports.getRewardMissionGradeS = (args, ctx) => {
  const [charId, sessionkey] = params(args);
  const character = sessionCharacter(ctx, charId, sessionkey);
  const account = sessionAccount(ctx, sessionkey);
  if (!character || !account) return { status: 0, error: 'Invalid session' };
  const table = spinTable(ctx);
  const state = spinState(ctx, character);
  if (state.used >= table.chance || !table.rewards.length) return { status: 2, result: 'You have no spin left.' };
  const order = table.prizes && table.prizes.length ? table.prizes : [0];
  const prize = table.rewards[order[state.used % order.length] % table.rewards.length];
  state.used += 1;
  grant(ctx, account, character, String(prize.id), Number(prize.qty || 1));
  return { status: 1, reward: `${prize.id}:${prize.qty}` };
};
