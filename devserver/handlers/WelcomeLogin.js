// The welcome login calendar of the local server (<fixtures>/welcome.json, "login"): seven days of rewards, each
// character's logins and claimed days kept for the run by lib/welcome.js, whose welcomeStatus gives the character
// data's welcome flags: the calendar shows until its seven days are claimed.
'use strict';
const { grantEntry } = require('../lib/grants');
const { caller, INVALID } = require('../lib/days');
const { calendar, loginState } = require('../lib/welcome');

// [character id, session key] -> the seven days, each its reward `r` and claimed flag `c`, and the logins.
exports.get = (args, ctx) => {
  const who = caller(ctx, args);
  if (!who) return INVALID;
  const state = loginState(ctx, who.character);
  const rewards = (calendar(ctx).rewards || []).map((r, i) => ({ r, c: state.claimed[i] ? 1 : 0 }));
  return { status: 1, rewards, logins: state.logins };
};

// [character id, session key, day index] -> the day's reward, granted once the day is open.
exports.claim = (args, ctx) => {
  const who = caller(ctx, args);
  if (!who) return INVALID;
  const index = Number(who.args[2]);
  const rewards = calendar(ctx).rewards || [];
  const state = loginState(ctx, who.character);
  if (!Number.isInteger(index) || index < 0 || index >= rewards.length) return { status: 2, result: 'No such day.' };
  if (state.claimed[index]) return { status: 2, result: 'You have claimed this day.' };
  if (index > state.logins - 1) return { status: 2, result: 'Log in on more days to open this one.' };
  state.claimed[index] = 1;
  grantEntry(ctx, who.account, who.character, rewards[index]);
  return { status: 1, rewards: [rewards[index]] };
};
