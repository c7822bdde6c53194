// The daily scratch card of the local server (<fixtures>/daily_scratch.json): each character's scratches of the day
// and login streak from the fixture's "characters" by id or its "default", kept for the run, and the prizes in the
// fixture's order (round again), each granted here when it is drawn.
'use strict';
const { grantEntry } = require('../lib/grants');
const { caller, seedOf, dayOf: kept, INVALID } = require('../lib/days');

function fixture(ctx) {
  return ctx.readFixture('daily_scratch.json') || {};
}

function dayOf(ctx, character) {
  return kept(ctx, 'scratchDays', character, (c) => {
    const seed = seedOf(fixture(ctx), c);
    return { ticket: Number(seed.ticket || 0), consecutive: Number(seed.consecutive || 0) };
  });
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
  const drawn = ctx.state.scratchDrawn || 0;
  const reward = prizes[drawn % prizes.length];
  ctx.state.scratchDrawn = drawn + 1;
  day.ticket -= 1;
  grantEntry(ctx, who.account, who.character, reward);
  const summary = who.character.summary || {};
  return { status: 1, reward, level: summary.character_level, xp_curr: summary.character_xp };
};
