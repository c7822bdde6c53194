// The 2025 summer event of the local server (the game data's "summer2025" record: its three bosses, eight battle
// milestones, training and gacha). Each character has eight hearts, a count of battles, the bosses it has beaten and
// eight battle milestones. The first boss is open; each further boss opens once the one before it was beaten (the
// state's `bosses` names the open ones by their enemy ids joined by ","). A start (lib/eventBattle.js) spends a
// heart and counts a battle; a locked boss is refused. A refill costs 50 tokens. The training sells either offer,
// the second in the first one's place; the gacha machine is lib/gacha.js's. What each call received is kept for
// DevServer.eventCalls.
'use strict';
const { refill } = require('../lib/bossEvent');
const { eventMachine } = require('../lib/gacha');
const { startBattle, finishBattle, withCaller: eventCalls } = require('../lib/eventBattle');
const { buySkill } = require('../lib/eventTraining');
const { setting } = require('../lib/skills');
const { claimMilestone } = require('../lib/grants');

const SERVICE = 'SummerEvent2025';
const RECORD = 'summer2025';
const HEARTS = 8;
const MILESTONES = 8;

function bosses(ctx) {
  return ((setting(ctx, RECORD) || {}).bosses || []).map((b) => (b.id || []).map(String));
}

function eventState(character) {
  if (!character.summer2025) {
    character.summer2025 = { energy: HEARTS, battles: 0, beaten: [], claimed: new Array(MILESTONES).fill(false) };
  }
  return character.summer2025;
}

function openBosses(ctx, state) {
  const list = bosses(ctx);
  return list.filter((ids, i) => i === 0 || state.beaten.includes(list[i - 1][0]));
}

const withCaller = eventCalls(SERVICE, eventState);

// [character id, session key] -> the energy and the open bosses.
exports.getBattleData = withCaller('getBattleData', (who, state, ctx) => {
  const open = {};
  for (const ids of openBosses(ctx, state)) open[ids.join(',')] = true;
  return { status: 1, energy: state.energy, bosses: open };
});

// [character id, session key] -> full energy for 50 tokens.
exports.refillEnergy = withCaller('refillEnergy', refill(HEARTS));

exports.startBattle = startBattle(SERVICE, 'sha256', {
  admit(who, bossId, ctx) {
    const state = eventState(who.character);
    if (!bosses(ctx).some((ids) => ids[0] === bossId)) return { status: 2, result: 'This boss is not part of the event.' };
    if (!openBosses(ctx, state).some((ids) => ids[0] === bossId)) return { status: 2, result: 'This boss is still locked.' };
    if (state.energy < 1) return { status: 2, result: 'You do not have enough energy.' };
    return null;
  },
  started(who) {
    const state = eventState(who.character);
    state.energy -= 1;
    state.battles += 1;
  },
});

exports.finishBattle = finishBattle(SERVICE, RECORD, (who, bossId) => {
  const state = eventState(who.character);
  if (!state.beaten.includes(bossId)) state.beaten.push(bossId);
  return {};
}, { xpIsGold: true });

// [character id, session key] -> the battles counted and the eight milestones' claimed flags.
exports.getBonusRewards = withCaller('getBonusRewards', (who, state) => ({
  status: 1,
  milestone: state.battles,
  rewards: state.claimed.slice(),
}));

// [character id, session key, tier] -> the tier's reward, once its battles are reached.
exports.claimBonusRewards = withCaller('claimBonusRewards', (who, state, ctx) => {
  const index = Number(who.rest[0]);
  const milestone = ((setting(ctx, RECORD) || {}).milestone_battle || [])[index];
  if (!Number.isInteger(index) || index >= MILESTONES || !milestone) return { status: 2, result: 'No such reward.' };
  if (state.claimed[index]) return { status: 2, result: 'You have already claimed this reward.' };
  if (state.battles < Number(milestone.requirement)) return { status: 2, result: 'Not enough battles yet.' };
  state.claimed[index] = true;
  return claimMilestone(ctx, who, milestone);
});

// [character id, session key, offer index] -> the training offer, at the account's price.
exports.buySkill = buySkill(SERVICE, RECORD, { withIndex: true, chainBack: false });

Object.assign(exports, eventMachine(SERVICE, RECORD));
