// The Hanami event of the local server on the game data's "hanami2026" record. Each character has ten hearts of
// energy, kills per boss, a count of battles, eight battle milestones and the package once bought. The third boss
// is locked (`ene_2122` "locked") until the first two were each beaten once. A start (lib/eventBattle.js, the
// digest kit's hash) spends a heart and counts a battle; a won finish counts a kill of its boss. A refill costs 50
// tokens; the training sells a tier in the place of the one before it; the package is sold once at the account's
// price and the reply carries the new token balance. What each call received is kept for DevServer.eventCalls.
'use strict';
const { startBattle, finishBattle, withCaller: eventCalls } = require('../lib/eventBattle');
const { sell } = require('../lib/packages');
const { setting } = require('../lib/skills');

const SERVICE = 'HanamiEvent2026';
const RECORD = 'hanami2026';
const HEARTS = 10;
const MILESTONES = 8;
const REFILL_PRICE = 50;

function record(ctx) {
  return setting(ctx, RECORD) || {};
}
function bossIds(ctx) {
  return (record(ctx).bosses || []).map((b) => String((b.id || [])[0]));
}
function eventState(character) {
  if (!character.hanami) {
    character.hanami = { energy: HEARTS, kills: {}, battles: 0, claimed: new Array(MILESTONES).fill(false), bought: false };
  }
  return character.hanami;
}
function thirdLocked(ctx, state) {
  return !bossIds(ctx).slice(0, 2).every((id) => Number(state.kills[id] || 0) > 0);
}

const withCaller = eventCalls(SERVICE, eventState);

// [character id, session key] -> energy, the third boss's lock and whether the package was bought.
exports.getBattleData = withCaller('getBattleData', (who, state, ctx) => {
  const answer = { status: 1, energy: state.energy, package_bought: state.bought };
  if (thirdLocked(ctx, state)) answer.ene_2122 = 'locked';
  return answer;
});

// [character id, session key] -> full energy for 50 tokens.
exports.refillEnergy = withCaller('refillEnergy', ({ account }, state) => {
  if (Number(account.tokens || 0) < REFILL_PRICE) return { status: 2, result: 'You do not have enough tokens.' };
  account.tokens = Number(account.tokens) - REFILL_PRICE;
  state.energy = HEARTS;
  return { status: 1, energy: state.energy };
});

exports.startBattle = startBattle(SERVICE, 'revad', {
  admit(who, bossId, ctx) {
    const state = eventState(who.character);
    const ids = bossIds(ctx);
    if (!ids.includes(bossId)) return { status: 2, result: 'This boss is not part of the event.' };
    if (bossId === ids[2] && thirdLocked(ctx, state)) {
      return { status: 2, result: 'You need to kill all previous bosses to unlock this boss.' };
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

// [character id, session key] -> the battles counted and the eight milestones' claimed flags.
exports.getBonusRewards = withCaller('getBonusRewards', (who, state) => ({
  status: 1,
  milestone: state.battles,
  rewards: state.claimed.slice(),
}));

// [character id, session key, milestone index] -> the milestone's reward, once its battles are reached.
exports.claimBonusRewards = withCaller('claimBonusRewards', ({ rest, character }, state, ctx) => {
  const index = Number(rest[0]);
  const milestone = (record(ctx).milestone_battle || [])[index];
  if (!Number.isInteger(index) || index >= MILESTONES || !milestone) return { status: 2, result: 'No such reward.' };
  if (state.claimed[index]) return { status: 2, result: 'You have already claimed this reward.' };
  if (state.battles < Number(milestone.requirement)) return { status: 2, result: 'Not enough battles yet.' };
  state.claimed[index] = true;
  const gender = String((character.summary || {}).character_gender || 0);
  const id = String(milestone.id).replace('%s', gender);
  const quantity = Number(milestone.quantity || 1);
  return { status: 1, reward: [quantity > 1 ? `${id}:${quantity}` : id] };
});

// [character id, session key, tier index] -> the tier's skill in the place of the one before it.
exports.buySkill = require('../lib/eventTraining').buySkill(SERVICE, RECORD, { withIndex: true, chainBack: true });

// [character id, session key] -> status only: the package may be shown.
exports.getPackage = withCaller('getPackage', () => ({ status: 1 }));

// [character id, session key] -> the package, once, at the account's price; the reply carries the new balance.
exports.buyItem = withCaller('buyItem', ({ account, character }, state, ctx) => {
  const pack = record(ctx).paket;
  if (!pack) return { status: 2, result: 'This package is not available.' };
  if (state.bought) return { status: 2, result: 'You have already bought this package.' };
  const price = Number((pack.price || [])[Number(account.account_type || 0) === 0 ? 0 : 1] || 0);
  const refused = sell(ctx, account, character, (pack.rewards || []).map(String), price);
  if (refused) return refused;
  state.bought = true;
  return { status: 1, account_tokens: Number(account.tokens) };
});
