// The daily scratch card of the local server (<fixtures>/daily_scratch.json): each character's scratches of the day
// and login streak from the fixture's "characters" by id or its "default", kept for the run, and the prizes in the
// fixture's order (round again), each granted here when it is drawn.
'use strict';
const { params, sessionAccount, sessionCharacter } = require('./SystemLogin');
const { grantEntry } = require('../lib/grants');

const INVALID = { status: 0, error: 'Invalid session' };

function fixture(ctx) {
  return ctx.readFixture('daily_scratch.json') || {};
}

function dayOf(ctx, character) {
  if (!ctx.state.scratch) ctx.state.scratch = { drawn: 0, days: new Map() };
  const key = String(character.char_id);
  if (!ctx.state.scratch.days.has(key)) {
    const f = fixture(ctx);
    const seed = (f.characters || {})[key] || f.default || {};
    ctx.state.scratch.days.set(key, { ticket: Number(seed.ticket || 0), consecutive: Number(seed.consecutive || 0) });
  }
  return ctx.state.scratch.days.get(key);
}

function caller(ctx, args) {
  const [charId, sessionkey] = params(args);
  const account = sessionAccount(ctx, sessionkey);
  const character = sessionCharacter(ctx, charId, sessionkey);
  return account && character ? { account, character } : null;
}

// [character id, session key] -> the streak and the scratches left today.
exports.getData = (args, ctx) => {
  const who = caller(ctx, args);
  if (!who) return INVALID;
  const day = dayOf(ctx, who.character);
  return { status: 1, consecutive: day.consecutive, ticket: day.ticket };
};

// [character id, session key] -> the prize, granted; refused once no scratch is left.
exports.scratch = (args, ctx) => {
  const who = caller(ctx, args);
  if (!who) return INVALID;
  const day = dayOf(ctx, who.character);
  if (day.ticket <= 0) return { status: 2, result: 'You can scratch again tomorrow.' };
  const prizes = fixture(ctx).prizes || ['gold_1000'];
  const reward = prizes[ctx.state.scratch.drawn % prizes.length];
  ctx.state.scratch.drawn += 1;
  day.ticket -= 1;
  grantEntry(ctx, who.account, who.character, reward);
  const summary = who.character.summary || {};
  return { status: 1, reward, level: summary.character_level, xp_curr: summary.character_xp };
};
