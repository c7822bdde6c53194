// The Phantom Kyunoki boss event of the local server. Each character has eight hearts of energy, a kill count and
// four kill milestones (the game data's "phantomkyunoki2026" record: its boss, its milestones and its training
// skills). A start checks the request's hash, spends one heart and answers a battle code with the reply's check; a
// won finish of that code counts a kill and pays the boss's row. A refill costs 50 tokens; a package buys the first
// training skill, or the second in its place once the first is owned, at the account's price. What each call
// received is kept for DevServer.eventCalls.
'use strict';
const crypto = require('crypto');
const { answerFinish } = require('../lib/finish');
const { payBoss } = require('../lib/bossRewards');
const { caller } = require('../lib/resets');
const { setting, skillState } = require('../lib/skills');
const { received, eventService } = require('../lib/eventCalls');
const { params } = require('../lib/session');
const { claimMilestone } = require('../lib/grants');

const SERVICE = 'PhantomKyunokiEvent2026';
const RECORD = 'phantomkyunoki2026';
const HEARTS = 8;
const REFILL_PRICE = 50;
const INVALID = { status: 0, error: 'Invalid session' };
const sha256 = (text) => crypto.createHash('sha256').update(text).digest('hex');

function record(ctx) {
  return setting(ctx, RECORD) || {};
}

function eventState(character) {
  if (!character.kyunoki) character.kyunoki = { energy: HEARTS, kills: 0, claimed: [false, false, false, false], code: null };
  return character.kyunoki;
}

const { note, withCaller } = eventService(SERVICE, (ctx, character) => eventState(character));

// [character id, session key] -> energy, kills and the milestones' states.
exports.getBattleData = withCaller('getBattleData', (who, state) => ({
  status: 1,
  energy: state.energy,
  total_kills: state.kills,
  milestone_data: state.claimed.map((claimed) => ({ claimed })),
}));

// [character id, session key] -> full energy for 50 tokens.
exports.refillEnergy = withCaller('refillEnergy', ({ account }, state) => {
  if (Number(account.tokens || 0) < REFILL_PRICE) return { status: 2, result: 'You do not have enough tokens.' };
  account.tokens = Number(account.tokens) - REFILL_PRICE;
  state.energy = HEARTS;
  return { status: 1, energy: state.energy };
});

// [character id, boss key, agility, enemy stats, hash, session key] -> a battle code and its check.
exports.startBattle = (args, ctx) => {
  const list = params(args);
  const [charId, bossKey, agility, stats, hash, session] = list;
  const who = caller(ctx, [charId, session], false);
  if (!who) return note(ctx, 'startBattle', list, INVALID);
  const state = eventState(who.character);
  const boss = ((record(ctx).bosses || {}).id || [])[0];
  const expected = sha256(`${charId}${bossKey}${stats}${agility}`);
  let answer;
  if (String(bossKey) !== String(boss)) answer = { status: 2, result: 'This boss is not part of the event.' };
  else if (String(hash) !== expected) answer = { status: 2, result: 'Invalid battle request.' };
  else if (state.energy < 1) answer = { status: 2, result: 'You do not have enough energy.' };
  else {
    state.energy -= 1;
    state.code = crypto.randomBytes(5).toString('hex');
    answer = { status: 1, code: state.code, hash: sha256(`${bossKey}${state.code}${charId}`) };
  }
  received(ctx).push({ call: `${SERVICE}.startBattle`, args: list, expectedHash: expected, answer });
  return answer;
};

// The engine's finish of a won battle: checked as every finish is, then one kill for the battle code started, paid
// by the boss's row (lib/bossRewards.js).
exports.finishBattle = async (args, ctx) => {
  const settle = (ctx2, character, named) => {
    const state = eventState(character);
    const who = caller(ctx, [named.charId, named.session], false);
    if (!who || !state.code || state.code !== String(named.code)) return null;
    state.kills += 1;
    state.code = null;
    return payBoss(ctx, who, RECORD, ((record(ctx).bosses || {}).id || [])[0]);
  };
  return note(ctx, 'finishBattle', params(args), await answerFinish(`${SERVICE}.finishBattle`, args, ctx, settle));
};

// [character id, session key, milestone index] -> the milestone's reward, once its kills are reached.
exports.claimBonusRewards = withCaller('claimBonusRewards', (who, state, ctx) => {
  const index = Number(who.rest[0]);
  const milestone = (record(ctx).milestone_battle || [])[index];
  if (!Number.isInteger(index) || !milestone) return { status: 2, result: 'No such reward.' };
  if (state.claimed[index]) return { status: 2, result: 'You have already claimed this reward.' };
  if (state.kills < Number(milestone.requirement)) return { status: 2, result: 'Not enough kills yet.' };
  state.claimed[index] = true;
  return claimMilestone(ctx, who, milestone);
});

// [character id, session key] -> the next training skill, at the account's price.
exports.buyPackage = withCaller('buyPackage', ({ account, character }, state, ctx) => {
  const rows = record(ctx).training || [];
  const skills = skillState(ctx, character);
  const row = rows.findIndex((r) => !skills.owned.includes(String(r.id)));
  if (row < 0) return { status: 2, result: 'You already own this training.' };
  const price = Number((rows[row].price || [])[Number(account.account_type) === 0 ? 0 : 1] || 0);
  if (Number(account.tokens || 0) < price) return { status: 2, result: 'You do not have enough tokens.' };
  account.tokens = Number(account.tokens) - price;
  skills.owned.push(String(rows[row].id));
  if (row > 0) skills.owned = skills.owned.filter((id) => id !== String(rows[0].id));
  return { status: 1 };
});
