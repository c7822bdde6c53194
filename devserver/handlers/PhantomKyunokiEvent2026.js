// The Phantom Kyunoki boss event of the local server. Each character has eight hearts of energy, a kill count and
// four kill milestones (the game data's "phantomkyunoki2026" record: its boss, its milestones and its training
// skills). A start checks the request's hash, spends one heart and answers a battle code with the reply's check; a
// won finish of that code counts a kill and pays the boss's row, its gold figure as the XP too. A refill costs 50
// tokens; a package buys the first training skill, or the second in its place once the first is owned, at the
// account's price. What each call received is kept for DevServer.eventCalls.
'use strict';
const { refill } = require('../lib/bossEvent');
const { startBattle, finishBattle } = require('../lib/eventBattle');
const { setting, skillState } = require('../lib/skills');
const { eventService } = require('../lib/eventCalls');
const { claimMilestone } = require('../lib/grants');

const SERVICE = 'PhantomKyunokiEvent2026';
const RECORD = 'phantomkyunoki2026';
const HEARTS = 8;

function record(ctx) {
  return setting(ctx, RECORD) || {};
}

function eventState(character) {
  if (!character.kyunoki) character.kyunoki = { energy: HEARTS, kills: 0, claimed: [false, false, false, false] };
  return character.kyunoki;
}

const { withCaller } = eventService(SERVICE, (ctx, character) => eventState(character));

// [character id, session key] -> energy, kills and the milestones' states.
exports.getBattleData = withCaller('getBattleData', (who, state) => ({
  status: 1,
  energy: state.energy,
  total_kills: state.kills,
  milestone_data: state.claimed.map((claimed) => ({ claimed })),
}));

// [character id, session key] -> full energy for 50 tokens.
exports.refillEnergy = withCaller('refillEnergy', refill(HEARTS));

// Signed starts and won finishes: lib/eventBattle.js. A start of the record's one boss with a heart left spends it;
// a won finish counts a kill.
const bossId = (ctx) => String(((record(ctx).bosses || {}).id || [])[0]);

exports.startBattle = startBattle(SERVICE, 'sha256', {
  admit(who, boss, ctx) {
    if (boss !== bossId(ctx)) return { status: 2, result: 'This boss is not part of the event.' };
    if (eventState(who.character).energy < 1) return { status: 2, result: 'You do not have enough energy.' };
    return null;
  },
  started(who) {
    eventState(who.character).energy -= 1;
  },
});

// The boss card shows the gold formula's figure as the experience too, whatever the row's own xp: the win pays what
// the card promised.
exports.finishBattle = finishBattle(SERVICE, RECORD, (who) => {
  eventState(who.character).kills += 1;
  return {};
}, { xpIsGold: true });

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
