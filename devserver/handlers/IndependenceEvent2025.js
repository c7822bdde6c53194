// The Independence event of the local server (the game data's "independence2025" record: its five bosses, kill
// milestones, spending tiers and gacha). Each character has eight hearts of energy, kills per boss, a kill count and
// eight kill milestones, the tokens spent in the event (the refills count) and thirteen spending tiers. A start
// (lib/eventBattle.js) spends a heart; the fifth boss is locked until each of the other four fell once; a won finish
// counts a kill of its boss, for the character and for the count of all players. The global milestones are four
// tiers of that count, named by the server. A refill costs 50 tokens. The gacha machine is lib/gacha.js's. What each
// call received is kept for DevServer.eventCalls.
'use strict';
const { refill } = require('../lib/bossEvent');
const { eventMachine } = require('../lib/gacha');
const { startBattle, finishBattle, withCaller: eventCalls } = require('../lib/eventBattle');
const { setting } = require('../lib/skills');
const { claimMilestone, grantFor } = require('../lib/grants');

const SERVICE = 'IndependenceEvent2025';
const RECORD = 'independence2025';
const HEARTS = 8;
const MILESTONES = 8;
const TIERS = 13;
// The kills of all the other players when the server starts, and the four global tiers.
const GLOBAL_START = 1200;
const GLOBAL_TIERS = [[1000, 'material_1'], [2500, 'gold_5000'], [5000, 'wpn_3'], [10000, 'skill_12']];
const GLOBAL_NOTICE = 'Every boss felled by any ninja counts toward the global milestones.';

function record(ctx) {
  return setting(ctx, RECORD) || {};
}
function bossIds(ctx) {
  return (record(ctx).bosses || []).map((b) => String((b.id || [])[0]));
}

function eventState(character) {
  if (!character.independence) {
    character.independence = {
      energy: HEARTS,
      kills: {},
      killCount: 0,
      claimed: new Array(MILESTONES).fill(false),
      spent: 0,
      spendingClaimed: new Array(TIERS).fill(false),
      globalClaimed: new Array(GLOBAL_TIERS.length).fill(false),
    };
  }
  return character.independence;
}

function globalKills(ctx) {
  if (ctx.state.independenceKills === undefined) ctx.state.independenceKills = GLOBAL_START;
  return ctx.state.independenceKills;
}

function fifthUnlocked(ctx, state) {
  return bossIds(ctx).slice(0, 4).every((id) => Number(state.kills[id] || 0) > 0);
}

const withCaller = eventCalls(SERVICE, eventState);

// [character id, session key] -> energy, the fifth boss's lock and the global milestones' notice.
exports.getBattleData = withCaller('getBattleData', (who, state, ctx) => ({
  status: 1,
  energy: state.energy,
  boss_unlocked: fifthUnlocked(ctx, state),
  global_milestone: GLOBAL_NOTICE,
}));

// [character id, session key] -> full energy for 50 tokens, which count as spent in the event.
exports.refillEnergy = withCaller(
  'refillEnergy',
  refill(HEARTS, (state, price) => {
    state.spent += price;
  })
);

exports.startBattle = startBattle(SERVICE, 'sha256', {
  admit(who, bossId, ctx) {
    const state = eventState(who.character);
    const ids = bossIds(ctx);
    if (!ids.includes(bossId)) return { status: 2, result: 'This boss is not part of the event.' };
    if (bossId === ids[4] && !fifthUnlocked(ctx, state)) return { status: 2, result: 'Defeat the other bosses first.' };
    if (state.energy < 1) return { status: 2, result: 'You do not have enough energy.' };
    return null;
  },
  started(who) {
    eventState(who.character).energy -= 1;
  },
});

exports.finishBattle = finishBattle(SERVICE, RECORD, (who, bossId, ctx) => {
  const state = eventState(who.character);
  state.kills[bossId] = Number(state.kills[bossId] || 0) + 1;
  state.killCount += 1;
  ctx.state.independenceKills = globalKills(ctx) + 1;
  return {};
}, { xpIsGold: true });

// [character id, session key] -> the kills counted and the eight milestones' claimed flags.
exports.getBonusRewards = withCaller('getBonusRewards', (who, state) => ({
  status: 1,
  milestone: state.killCount,
  rewards: state.claimed.slice(),
}));

// [character id, session key, milestone index] -> the milestone's reward, once its kills are reached.
exports.claimBonusRewards = withCaller('claimBonusRewards', (who, state, ctx) => {
  const index = Number(who.rest[0]);
  const milestone = (record(ctx).milestone_battle || [])[index];
  if (!Number.isInteger(index) || index >= MILESTONES || !milestone) return { status: 2, result: 'No such reward.' };
  if (state.claimed[index]) return { status: 2, result: 'You have already claimed this reward.' };
  if (state.killCount < Number(milestone.requirement)) return { status: 2, result: 'Not enough kills yet.' };
  state.claimed[index] = true;
  return claimMilestone(ctx, who, milestone);
});

// [character id, session key] -> the kills of all players, this character's claimed flags and the four tiers.
exports.getGlobalBonusRewards = withCaller('getGlobalBonusRewards', (who, state, ctx) => ({
  status: 1,
  global: globalKills(ctx),
  claims: state.globalClaimed.slice(),
  items: GLOBAL_TIERS.map((t) => t.slice()),
}));

// [character id, session key, tier index 0 to 3] -> the tier's reward, once the count of all players reached it.
exports.claimGlobalBonusRewards = withCaller('claimGlobalBonusRewards', (who, state, ctx) => {
  const index = Number(who.rest[0]);
  const tier = GLOBAL_TIERS[index];
  if (!Number.isInteger(index) || !tier) return { status: 2, result: 'No such reward.' };
  if (state.globalClaimed[index]) return { status: 2, result: 'You have already claimed this reward.' };
  if (globalKills(ctx) < tier[0]) return { status: 2, result: 'Not enough kills yet.' };
  state.globalClaimed[index] = true;
  return { status: 1, reward: [grantFor(ctx, who, tier[1])] };
});

// [character id, session key] -> the tokens spent in the event and the thirteen tiers' claimed flags.
exports.getSpendingRewards = withCaller('getSpendingRewards', (who, state) => ({
  status: 1,
  spent: state.spent,
  rewards: state.spendingClaimed.slice(),
}));

// [character id, session key, the tier's requirement] -> claims the tier of that requirement once it is reached.
exports.claimSpendingRewards = withCaller('claimSpendingRewards', ({ rest }, state, ctx) => {
  const requirement = Number(rest[0]);
  const tiers = record(ctx).spending || [];
  const index = tiers.findIndex((t) => Number(t.requirement) === requirement);
  if (index < 0 || index >= TIERS) return { status: 2, result: 'No such reward.' };
  if (state.spendingClaimed[index]) return { status: 2, result: 'You have already claimed this reward.' };
  if (state.spent < requirement) return { status: 2, result: 'You have not spent enough tokens yet.' };
  state.spendingClaimed[index] = true;
  const tier = tiers[index];
  const quantity = Number(tier.quantity || 1);
  return { status: 1, reward: quantity > 1 ? `${tier.id}:${quantity}` : String(tier.id) };
});

Object.assign(exports, eventMachine(SERVICE, RECORD));
