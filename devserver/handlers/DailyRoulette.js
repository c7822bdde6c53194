// The daily roulette of the local server (<fixtures>/daily_roulette.json): one spin a day for each character, the
// slice it lands on taken from the fixture's "order" (round again), its reward granted here, and the login streak from
// the fixture's "characters" by id or its "default". The spin answers the character's new XP, tokens and gold.
'use strict';
const { params, sessionAccount, sessionCharacter } = require('./SystemLogin');
const { grantEntry } = require('../lib/grants');

const INVALID = { status: 0, error: 'Invalid session' };

function fixture(ctx) {
  return ctx.readFixture('daily_roulette.json') || {};
}

function dayOf(ctx, character) {
  if (!ctx.state.roulette) ctx.state.roulette = { spins: 0, days: new Map() };
  const key = String(character.char_id);
  if (!ctx.state.roulette.days.has(key)) {
    const f = fixture(ctx);
    const seed = (f.characters || {})[key] || f.default || {};
    ctx.state.roulette.days.set(key, { spun: false, streak: Number(seed.streak || 1) });
  }
  return ctx.state.roulette.days.get(key);
}

function caller(ctx, args) {
  const [charId, sessionkey] = params(args);
  const account = sessionAccount(ctx, sessionkey);
  const character = sessionCharacter(ctx, charId, sessionkey);
  return account && character ? { account, character } : null;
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
  const order = f.order && f.order.length ? f.order : [1];
  const slice = Number(order[ctx.state.roulette.spins % order.length]);
  ctx.state.roulette.spins += 1;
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
