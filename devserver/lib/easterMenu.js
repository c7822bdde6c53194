// The Easter event menu of the local server on the game data's "easter2026" record. Each character has ten hearts
// of energy, a count of battles, eight battle milestones, the package once bought and the egg reward once claimed.
// A start (lib/eventBattle.js, the digest kit's hash) spends a heart and counts a battle. A refill costs 50 tokens;
// the package is sold once at the account's price and the reply carries the new token balance; the egg reward is
// granted to the sequence [1, 2, 3, 4] once, a later claim is refused. What each call received is kept for
// DevServer.eventCalls.
'use strict';
const { startBattle, finishBattle, withCaller: eventCalls } = require('./eventBattle');
const { sell } = require('./packages');
const { setting } = require('./skills');
const { claimMilestone } = require('./grants');

const SERVICE = 'EasterEvent2026';
const RECORD = 'easter2026';
const HEARTS = 10;
const MILESTONES = 8;
const REFILL_PRICE = 50;
const EGG_REWARDS = ['gold_5000', 'material_2:3'];

function record(ctx) {
  return setting(ctx, RECORD) || {};
}
function eventState(character) {
  if (!character.easter) {
    character.easter = { energy: HEARTS, battles: 0, claimed: new Array(MILESTONES).fill(false), bought: false, egg: false };
  }
  return character.easter;
}

const withCaller = eventCalls(SERVICE, eventState);
const handlers = {};

// [character id, session key] -> energy and whether the package was bought.
handlers.getData = withCaller('getData', (who, state) => ({ status: 1, energy: state.energy, package_bought: state.bought }));

// [character id, session key] -> full energy for 50 tokens.
handlers.refillEnergy = withCaller('refillEnergy', ({ account }, state) => {
  if (Number(account.tokens || 0) < REFILL_PRICE) return { status: 2, result: 'You do not have enough tokens.' };
  account.tokens = Number(account.tokens) - REFILL_PRICE;
  state.energy = HEARTS;
  return { status: 1, energy: state.energy };
});

handlers.startBattle = startBattle(SERVICE, 'revad', {
  admit(who, bossId, ctx) {
    const ids = (record(ctx).bosses || []).map((b) => String((b.id || [])[0]));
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

handlers.finishBattle = finishBattle(SERVICE, RECORD);

// [character id, session key] -> the battles counted and the eight milestones' claimed flags.
handlers.getMilestones = withCaller('getMilestones', (who, state) => ({
  status: 1,
  milestone: state.battles,
  rewards: state.claimed.slice(),
}));

// [character id, session key, milestone index] -> the milestone's reward, once its battles are reached.
handlers.claimMilestone = withCaller('claimMilestone', (who, state, ctx) => {
  const index = Number(who.rest[0]);
  const milestone = (record(ctx).milestone_battle || [])[index];
  if (!Number.isInteger(index) || index >= MILESTONES || !milestone) return { status: 2, result: 'No such reward.' };
  if (state.claimed[index]) return { status: 2, result: 'You have already claimed this reward.' };
  if (state.battles < Number(milestone.requirement)) return { status: 2, result: 'Not enough battles yet.' };
  state.claimed[index] = true;
  return claimMilestone(ctx, who, milestone);
});

// [character id, session key] -> status only: the package may be shown.
handlers.getPackageData = withCaller('getPackageData', () => ({ status: 1 }));

// [character id, session key] -> the package, once, at the account's price; the reply carries the new balance.
handlers.buyPackage = withCaller('buyPackage', ({ account, character }, state, ctx) => {
  const pack = record(ctx).paket;
  if (!pack) return { status: 2, result: 'This package is not available.' };
  if (state.bought) return { status: 2, result: 'You have already bought this package.' };
  const price = Number((pack.price || [])[Number(account.account_type || 0) === 0 ? 0 : 1] || 0);
  const refused = sell(ctx, account, character, (pack.rewards || []).map(String), price);
  if (refused) return refused;
  state.bought = true;
  return { status: 1, account_tokens: Number(account.tokens) };
});

// [character id, session key, egg sequence] -> the egg reward for [1, 2, 3, 4], once.
handlers.claimEggReward = withCaller('claimEggReward', ({ rest, account, character }, state, ctx) => {
  const eggs = Array.isArray(rest[0]) ? rest[0].map(Number) : [];
  if (eggs.join(',') !== '1,2,3,4') return { status: 2, result: 'Nothing is hidden there.' };
  if (state.egg) return { status: 2, result: 'You have already found the eggs.' };
  state.egg = true;
  sell(ctx, account, character, EGG_REWARDS, 0);
  return { status: 1, rewards: EGG_REWARDS.slice() };
});

module.exports = { handlers };
