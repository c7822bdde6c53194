// The daily roulette of the local server (<fixtures>/daily_roulette.json): one spin a day for each character, the
// slice it lands on taken from the fixture's "order" (round again; a character of "characters" may have an order of
// its own), its reward granted here, and the login streak from the fixture's "characters" by id or its "default".
// The spin answers the character's new XP, tokens and gold.
'use strict';
const { grantEntry } = require('../lib/grants');
const { caller, seedOf, dayOf: kept, INVALID } = require('../lib/days');

function fixture(ctx) {
  return ctx.readFixture('daily_roulette.json') || {};
}

function dayOf(ctx, character) {
  return kept(ctx, 'rouletteDays', character, (c) => ({ spun: false, streak: Number(seedOf(fixture(ctx), c).streak || 1) }));
}

// [character id, session key] -> the streak and whether a spin is open.
exports.getData = (args, ctx) => {
  const who = caller(ctx, args);
  if (!who) return INVALID;
  const day = dayOf(ctx, who.character);
  return { status: 1, bonus: day.streak, can_spin: day.spun ? 0 : 1 };
};

// [character id, session key] -> the slice, its reward granted, and the character's figures after it.
exports.spin = (args, ctx) => {
  const who = caller(ctx, args);
  if (!who) return INVALID;
  const day = dayOf(ctx, who.character);
  if (day.spun) return { status: 2, result: 'You can spin again tomorrow.' };
  const f = fixture(ctx);
  // A character of the fixture may have an order of its own; the others share the fixture's.
  const own = seedOf(f, who.character).order;
  const order = own && own.length ? own : f.order && f.order.length ? f.order : [1];
  const spins = ctx.state.rouletteSpins || 0;
  const slice = Number(order[spins % order.length]);
  ctx.state.rouletteSpins = spins + 1;
  const reward = (f.slices || {})[String(slice)] || 'gold_1000';
  day.spun = true;
  grantEntry(ctx, who.account, who.character, reward);
  const summary = who.character.summary || {};
  return {
    status: 1,
    reward: slice,
    reward_string: reward,
    bonus: day.streak,
    xp: Number(summary.character_xp || 0),
    tokens: Number(who.account.tokens || 0),
    gold: Number(summary.character_gold || 0),
    level_up: false,
  };
};
