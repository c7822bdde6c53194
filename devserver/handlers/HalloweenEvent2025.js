// The Halloween event of the local server (the game data's "halloween2025" record: its bosses, battle milestones,
// training and gacha). Each character has eight hearts of energy, kills per boss, a count of battles and eight
// battle milestones. A start (lib/eventBattle.js) spends a heart and counts a battle; the last boss is locked until
// every other boss was beaten once; a won finish counts a kill of its boss. A refill costs 50 tokens. The gacha
// machine is lib/gacha.js's. What each call received is kept for DevServer.eventCalls.
'use strict';
const { eventMachine } = require('../lib/gacha');
const { startBattle, finishBattle, withCaller: eventCalls } = require('../lib/eventBattle');
const { setting } = require('../lib/skills');

const SERVICE = 'HalloweenEvent2025';
const RECORD = 'halloween2025';
const HEARTS = 8;
const MILESTONES = 8;
const REFILL_PRICE = 50;

function record(ctx) {
  return setting(ctx, RECORD) || {};
}
function bossIds(ctx) {
  return (record(ctx).bosses || []).map((b) => String((b.id || [])[0]));
}

function eventState(character) {
  if (!character.halloween) {
    character.halloween = { energy: HEARTS, kills: {}, battles: 0, claimed: new Array(MILESTONES).fill(false) };
  }
  return character.halloween;
}

function finalUnlocked(ctx, state) {
  const ids = bossIds(ctx);
  return ids.slice(0, -1).every((id) => Number(state.kills[id] || 0) > 0);
}

const withCaller = eventCalls(SERVICE, eventState);

// [character id, session key] -> energy, kills per boss and the last boss's lock.
exports.getBattleData = withCaller('getBattleData', (who, state, ctx) => {
  const kills = {};
  for (const id of bossIds(ctx)) kills[id] = Number(state.kills[id] || 0);
  return { status: 1, energy: state.energy, kill_counts: kills, final_boss_unlocked: finalUnlocked(ctx, state) };
});

// [character id, session key] -> full energy for 50 tokens.
exports.refillEnergy = withCaller('refillEnergy', ({ account }, state) => {
  if (Number(account.tokens || 0) < REFILL_PRICE) return { status: 2, result: 'You do not have enough tokens.' };
  account.tokens = Number(account.tokens) - REFILL_PRICE;
  state.energy = HEARTS;
  return { status: 1, energy: state.energy };
});

exports.startBattle = startBattle(SERVICE, 'sha256', {
  admit(who, bossId, ctx) {
    const state = eventState(who.character);
    const ids = bossIds(ctx);
    if (!ids.includes(bossId)) return { status: 2, result: 'This boss is not part of the event.' };
    if (bossId === ids[ids.length - 1] && !finalUnlocked(ctx, state)) {
      return { status: 2, result: 'Defeat the other bosses first.' };
    }
    if (state.energy < 1) return { status: 2, result: 'You do not have enough energy.' };
    return null;
  },
  started(who) {
    const state = eventState(who.character);
    state.energy -= 1;
    state.battles += 1;
  },
});

exports.finishBattle = finishBattle(SERVICE, (who, bossId) => {
  const state = eventState(who.character);
  state.kills[bossId] = Number(state.kills[bossId] || 0) + 1;
  return {};
});

// [character id, session key, 0] -> the battles counted and the eight milestones' claimed flags.
exports.getBonusRewards = withCaller('getBonusRewards', (who, state) => ({
  status: 1,
  milestone: state.battles,
  rewards: state.claimed.slice(),
}));

// [character id, session key, milestone index] -> the milestone's reward, once its battles are reached.
exports.claimBonusRewards = withCaller('claimBonusRewards', ({ rest }, state, ctx) => {
  const index = Number(rest[0]);
  const milestone = (record(ctx).milestone_battle || [])[index];
  if (!Number.isInteger(index) || index >= MILESTONES || !milestone) return { status: 2, result: 'No such reward.' };
  if (state.claimed[index]) return { status: 2, result: 'You have already claimed this reward.' };
  if (state.battles < Number(milestone.requirement)) return { status: 2, result: 'Not enough battles yet.' };
  state.claimed[index] = true;
  const quantity = Number(milestone.quantity || 1);
  return { status: 1, reward: [quantity > 1 ? `${milestone.id}:${quantity}` : String(milestone.id)] };
});

Object.assign(exports, eventMachine(SERVICE, RECORD));

// [character id, session key] -> the first training offer, at the account's price.
exports.buySkill = require('../lib/eventTraining').buySkill(SERVICE, RECORD, { withIndex: false, chainBack: false });
