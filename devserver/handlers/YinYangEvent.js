// The Yin-Yang event of the local server (the game data's "yinyang2025" record: its two bosses, the Yin and Yang
// battle milestones and the training). Each character has twelve hearts, a count of battles and the claimed flags of
// both tracks (type 0 Yin, type 1 Yang). A start (lib/eventBattle.js) spends a heart and counts a battle. A refill
// costs 50 tokens. The training sells either offer; the second takes the first one's place. What each call received
// is kept for DevServer.eventCalls.
'use strict';
const { refill } = require('../lib/bossEvent');
const { startBattle, finishBattle, withCaller: eventCalls } = require('../lib/eventBattle');
const { buySkill } = require('../lib/eventTraining');
const { setting } = require('../lib/skills');
const { claimMilestone } = require('../lib/grants');

const SERVICE = 'YinYangEvent';
const RECORD = 'yinyang2025';
const HEARTS = 12;
const MILESTONES = 8;
const TRACKS = ['milestone_battle_yin', 'milestone_battle_yang'];

function record(ctx) {
  return setting(ctx, RECORD) || {};
}

function eventState(character) {
  if (!character.yinyang) {
    character.yinyang = { energy: HEARTS, battles: 0, claimed: [0, 1].map(() => new Array(MILESTONES).fill(false)) };
  }
  return character.yinyang;
}

const withCaller = eventCalls(SERVICE, eventState);

// [character id, session key] -> the energy.
exports.getBattleData = withCaller('getBattleData', (who, state) => ({ status: 1, energy: state.energy }));

// [character id, session key] -> full energy for 50 tokens.
exports.refillEnergy = withCaller('refillEnergy', refill(HEARTS));

exports.startBattle = startBattle(SERVICE, 'sha256', {
  admit(who, bossId, ctx) {
    const ids = (record(ctx).bosses || []).slice(0, 2).map((b) => String((b.id || [])[0]));
    if (!ids.includes(bossId)) return { status: 2, result: 'This boss is not part of the event.' };
    if (eventState(who.character).energy < 1) return { status: 2, result: 'You do not have enough energy.' };
    return null;
  },
  started(who) {
    const state = eventState(who.character);
    state.energy -= 1;
    state.battles += 1;
  },
});

exports.finishBattle = finishBattle(SERVICE, RECORD, undefined, { xpIsGold: true });

function trackOf(type) {
  const t = Number(type);
  return t === 0 || t === 1 ? t : null;
}

// [character id, session key, type] -> the battles counted and the track's claimed flags.
exports.getBonusRewards = withCaller('getBonusRewards', ({ rest }, state) => {
  const type = trackOf(rest[0]);
  if (type === null) return { status: 2, result: 'No such milestone track.' };
  return { status: 1, milestone: state.battles, rewards: state.claimed[type].slice() };
});

// [character id, session key, type, index] -> the milestone's reward, once its battles are reached.
exports.claimBonusRewards = withCaller('claimBonusRewards', (who, state, ctx) => {
  const { rest } = who;
  const type = trackOf(rest[0]);
  const index = Number(rest[1]);
  const milestone = type === null ? null : (record(ctx)[TRACKS[type]] || [])[index];
  if (!Number.isInteger(index) || index >= MILESTONES || !milestone) return { status: 2, result: 'No such reward.' };
  if (state.claimed[type][index]) return { status: 2, result: 'You have already claimed this reward.' };
  if (state.battles < Number(milestone.requirement)) return { status: 2, result: 'Not enough battles yet.' };
  state.claimed[type][index] = true;
  return claimMilestone(ctx, who, milestone);
});

// [character id, session key, offer index] -> the training offer, at the account's price.
exports.buySkill = buySkill(SERVICE, RECORD, { withIndex: true, chainBack: true });
