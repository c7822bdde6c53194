// The welcome login calendar of the local server (<fixtures>/welcome.json, "login"): seven days of rewards, each
// character's logins and claimed days from the fixture's "characters" by id or its "default", kept for the run. The
// character data's welcome flags follow it (eventsOf): the calendar shows until its seven days are claimed.
'use strict';
const { grantEntry } = require('../lib/grants');
const { caller, seedOf, dayOf, INVALID } = require('../lib/days');

function calendar(ctx) {
  return (ctx.readFixture('welcome.json') || {}).login || {};
}

function stateOf(ctx, character) {
  return dayOf(ctx, 'welcomeLogins', character, (c) => {
    const seed = seedOf(calendar(ctx), c);
    return { logins: Number(seed.logins || 0), claimed: (seed.claimed || []).map(Number) };
  });
}

// The welcome flags of the character data: 1 hides the HUD's welcome login button.
exports.welcomeStatus = (ctx, character) => {
  const state = stateOf(ctx, character);
  const days = (calendar(ctx).rewards || []).length;
  for (let i = 0; i < days; i += 1) if (!state.claimed[i]) return 0;
  return 1;
};

// [character id, session key] -> the seven days, each its reward `r` and claimed flag `c`, and the logins.
exports.get = (args, ctx) => {
  const who = caller(ctx, args);
  if (!who) return INVALID;
  const state = stateOf(ctx, who.character);
  const rewards = (calendar(ctx).rewards || []).map((r, i) => ({ r, c: state.claimed[i] ? 1 : 0 }));
  return { status: 1, rewards, logins: state.logins };
};

// [character id, session key, day index] -> the day's reward, granted once the day is open.
exports.claim = (args, ctx) => {
  const who = caller(ctx, args);
  if (!who) return INVALID;
  const index = Number(who.args[2]);
  const rewards = calendar(ctx).rewards || [];
  const state = stateOf(ctx, who.character);
  if (!Number.isInteger(index) || index < 0 || index >= rewards.length) return { status: 2, result: 'No such day.' };
  if (state.claimed[index]) return { status: 2, result: 'You have claimed this day.' };
  if (index > state.logins - 1) return { status: 2, result: 'Log in on more days to open this one.' };
  state.claimed[index] = 1;
  grantEntry(ctx, who.account, who.character, rewards[index]);
  return { status: 1, rewards: [rewards[index]] };
};
