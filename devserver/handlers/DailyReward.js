// The "DailyReward" service of the local server: the grade-S reward spinner, the daily rewards and the attendance
// stamp card, each below.
//
// The grade-S reward spinner (<fixtures>/mission_s.json, "spin"): six rewards, a number of spins per character for
// the run, and the prizes in a fixed order (indexes into the rewards, round again), so that a road knows what it
// wins. A prize is granted here when it is drawn.
'use strict';
const { params, sessionAccount, sessionCharacter } = require('../lib/session');
const { grant, grantEntry } = require('../lib/grants');
const days = require('../lib/days');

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

// The daily rewards (<fixtures>/daily_rewards.json): each character's day of tokens, XP (at once or as double-XP
// time) and, from the fixture's scroll level, a Scroll of Wisdom, each claimed once for the run.
function dailyTable(ctx) {
  return ctx.readFixture('daily_rewards.json') || {};
}

function dailyOf(ctx, character) {
  return days.dayOf(ctx, 'dailyRewards', character, () => ({ tokens: false, xp: false, timer: 0, scroll: false }));
}

// [character id, session key] -> what of the day is still open, and the double-XP time left.
exports.getDailyData = (args, ctx) => {
  const who = days.caller(ctx, args);
  if (!who) return days.INVALID;
  const day = dailyOf(ctx, who.character);
  return { status: 1, tokens: !day.tokens, xp: !day.xp, timer: day.timer, scroll: day.scroll };
};

// [character id, session key] -> the day's tokens, granted.
exports.getDailyTokenData = (args, ctx) => {
  const who = days.caller(ctx, args);
  if (!who) return days.INVALID;
  const day = dailyOf(ctx, who.character);
  if (day.tokens) return { status: 2, result: 'You have claimed your tokens today.' };
  day.tokens = true;
  const amount = Number(dailyTable(ctx).tokens || 0);
  grant(ctx, who.account, who.character, `tokens_${amount}`, 1);
  return { status: 1, amount };
};

// [character id, session key] -> the day's XP, granted, and the character's XP after it.
exports.claimDailyXP = (args, ctx) => {
  const who = days.caller(ctx, args);
  if (!who) return days.INVALID;
  const day = dailyOf(ctx, who.character);
  if (day.xp) return { status: 2, result: 'You have claimed your XP today.' };
  day.xp = true;
  const reward = Number(dailyTable(ctx).xp || 0);
  grant(ctx, who.account, who.character, `xp_${reward}`, 1);
  return { status: 1, reward, xp: Number((who.character.summary || {}).character_xp || 0), level_up: false };
};

// [character id, session key] -> the day's XP taken as double-XP time instead.
exports.claimDoubleXP = (args, ctx) => {
  const who = days.caller(ctx, args);
  if (!who) return days.INVALID;
  const day = dailyOf(ctx, who.character);
  if (day.xp) return { status: 2, result: 'You have claimed your XP today.' };
  day.xp = true;
  day.timer = Number(dailyTable(ctx).double_xp_seconds || 0);
  return { status: 1, timer: day.timer };
};

// [character id, session key] -> one Scroll of Wisdom, from the scroll level, once a day.
exports.claimScrollOfWisdom = (args, ctx) => {
  const who = days.caller(ctx, args);
  if (!who) return days.INVALID;
  const day = dailyOf(ctx, who.character);
  const level = Number((who.character.summary || {}).character_level || 0);
  if (level < Number(dailyTable(ctx).scroll_level || 80)) return { status: 2, result: 'Reach level 80 first.' };
  if (day.scroll) return { status: 2, result: 'You have claimed your scroll today.' };
  day.scroll = true;
  grant(ctx, who.account, who.character, 'essential_10', 1);
  return { status: 1 };
};

// The attendance stamp card (<fixtures>/daily_stamp.json): the month up to the fixture's `today`, each character's
// stamped days from its seed, six milestones claimed once each, and a past day without a stamp bought for the
// fixture's price in tokens.
function stampTable(ctx) {
  return ctx.readFixture('daily_stamp.json') || {};
}

function cardOf(ctx, character) {
  return days.dayOf(ctx, 'stampCards', character, (c) => ({
    attendances: (days.seedOf(stampTable(ctx), c).attendances || []).map(Number),
    claimed: [0, 0, 0, 0, 0, 0],
  }));
}

// [character id, session key] -> the milestones, the stamped days and today.
exports.getAttendances = (args, ctx) => {
  const who = days.caller(ctx, args);
  if (!who) return days.INVALID;
  const f = stampTable(ctx);
  const card = cardOf(ctx, who.character);
  return {
    status: 1,
    items: f.items || [],
    count: card.attendances.length,
    attendances: card.attendances,
    today: f.today,
    missed_price: f.missed_price,
    rewards: card.claimed,
  };
};

// [character id, session key, milestone id] -> the claimed flags and the milestone's reward, granted.
exports.claimAttendanceReward = (args, ctx) => {
  const who = days.caller(ctx, args);
  if (!who) return days.INVALID;
  const items = stampTable(ctx).items || [];
  const index = items.findIndex((item) => String(item.id) === String(who.args[2]));
  if (index < 0) return { status: 2, result: 'No such reward.' };
  const card = cardOf(ctx, who.character);
  if (card.claimed[index]) return { status: 2, result: 'You have claimed this reward.' };
  if (card.attendances.length < Number(items[index].price)) return { status: 2, result: 'Not enough stamps yet.' };
  card.claimed[index] = 1;
  grantEntry(ctx, who.account, who.character, items[index].item);
  const summary = who.character.summary || {};
  return { status: 1, rewards: card.claimed, reward: [items[index].item], level_up: false, xp: summary.character_xp };
};

// [character id, session key, day] -> the day stamped for the price, the balance left and the days stamped.
exports.buyMissedDay = (args, ctx) => {
  const who = days.caller(ctx, args);
  if (!who) return days.INVALID;
  const f = stampTable(ctx);
  const day = Number(who.args[2]);
  const card = cardOf(ctx, who.character);
  if (!Number.isInteger(day) || day < 1 || day >= Number(f.today)) return { status: 2, result: 'That day cannot be bought.' };
  if (card.attendances.includes(day)) return { status: 2, result: 'That day is stamped already.' };
  const price = Number(f.missed_price || 0);
  if (Number(who.account.tokens || 0) < price) return { status: 2, result: 'Not enough Tokens.' };
  who.account.tokens = Number(who.account.tokens) - price;
  card.attendances.push(day);
  return { status: 1, day, tokens: who.account.tokens, count: card.attendances.length };
};
