// The Confronting Death event of the local server (the game data's "confrontingdeath2025" record: its boss of two
// battles, battle milestones and training). Each character has eight hearts of energy, a count of runs and eight
// battle milestones. A start (lib/eventBattle.js, whose reply carries the code) spends a heart; the client fights the
// run's two battles and reports only the second, whose won finish names the run's boss (the first enemy of
// "battle_2") and the start's code; it counts a run. A refill costs 50 tokens. What each call received is kept for
// DevServer.eventCalls.
'use strict';
const { refill } = require('../lib/bossEvent');
const { startBattle, finishBattle, withCaller: eventCalls } = require('../lib/eventBattle');
const { buySkill } = require('../lib/eventTraining');
const { setting } = require('../lib/skills');
const { claimMilestone } = require('../lib/grants');

const SERVICE = 'ConfrontingDeathEvent2025';
const RECORD = 'confrontingdeath2025';
const HEARTS = 8;
const MILESTONES = 8;

function record(ctx) {
  return setting(ctx, RECORD) || {};
}
function runBoss(ctx) {
  const ids = (((record(ctx).bosses || {}).id || {}).battle_2 || []);
  return ids.length ? String(ids[0]) : '';
}

function eventState(character) {
  if (!character.confrontingDeath) {
    character.confrontingDeath = { energy: HEARTS, runs: 0, claimed: new Array(MILESTONES).fill(false) };
  }
  return character.confrontingDeath;
}

const withCaller = eventCalls(SERVICE, eventState);

// [character id, session key] -> energy.
exports.getBattleData = withCaller('getBattleData', (who, state) => ({ status: 1, energy: state.energy }));

// [character id, session key] -> full energy for 50 tokens.
exports.refillEnergy = withCaller('refillEnergy', refill(HEARTS));

exports.startBattle = startBattle(SERVICE, 'sha256', {
  admit(who, bossId, ctx) {
    const state = eventState(who.character);
    if (bossId !== runBoss(ctx)) return { status: 2, result: 'This boss is not part of the event.' };
    if (state.energy < 1) return { status: 2, result: 'You do not have enough energy.' };
    return null;
  },
  started(who) {
    eventState(who.character).energy -= 1;
  },
});

exports.finishBattle = finishBattle(SERVICE, RECORD, (who) => {
  eventState(who.character).runs += 1;
  return {};
}, { xpIsGold: true });

// [character id, session key] -> the runs finished and the eight milestones' claimed flags.
exports.getBonusRewards = withCaller('getBonusRewards', (who, state) => ({
  status: 1,
  milestone: state.runs,
  rewards: state.claimed.slice(),
}));

// [character id, session key, milestone index] -> the milestone's reward, once its battles are reached.
exports.claimBonusRewards = withCaller('claimBonusRewards', (who, state, ctx) => {
  const index = Number(who.rest[0]);
  const milestone = (record(ctx).milestone_battle || [])[index];
  if (!Number.isInteger(index) || index >= MILESTONES || !milestone) return { status: 2, result: 'No such reward.' };
  if (state.claimed[index]) return { status: 2, result: 'You have already claimed this reward.' };
  if (state.runs < Number(milestone.requirement)) return { status: 2, result: 'Not enough battles yet.' };
  state.claimed[index] = true;
  return claimMilestone(ctx, who, milestone);
});

// [character id, session key, training index] -> the skill at the account's price; a later one replaces the first.
exports.buySkill = buySkill(SERVICE, RECORD, { withIndex: true, chainBack: false });
