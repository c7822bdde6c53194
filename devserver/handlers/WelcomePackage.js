// The welcome package of the local server (<fixtures>/welcome.json, "package"): one free bundle a character, claimed
// once; whether it was claimed starts from the fixture's "characters" by id or its "default" and is kept for the run.
// The character data's package flag follows it (packageStatus).
'use strict';
const { grantEntry } = require('../lib/grants');
const { caller, seedOf, dayOf, INVALID } = require('../lib/days');

function pack(ctx) {
  return (ctx.readFixture('welcome.json') || {}).package || {};
}

function stateOf(ctx, character) {
  return dayOf(ctx, 'welcomePackages', character, (c) => ({ claimed: seedOf(pack(ctx), c).claimed === true }));
}

// 1 once the character's package is claimed: the HUD then hides its button.
exports.packageStatus = (ctx, character) => (stateOf(ctx, character).claimed ? 1 : 0);

// [character id, session key] -> the package's rewards.
exports.getData = (args, ctx) => {
  const who = caller(ctx, args);
  if (!who) return INVALID;
  return { status: 1, rewards: pack(ctx).rewards || [] };
};

// [character id, session key] -> the rewards granted; status 2 once the package was claimed.
exports.claimFreePackage = (args, ctx) => {
  const who = caller(ctx, args);
  if (!who) return INVALID;
  const state = stateOf(ctx, who.character);
  if (state.claimed) return { status: 2, result: 'You already claimed this bonus!' };
  state.claimed = true;
  const gender = String((who.character.summary || {}).character_gender || 0);
  const rewards = (pack(ctx).rewards || []).map((r) => String(r).replace('%s', gender));
  for (const r of rewards) grantEntry(ctx, who.account, who.character, r);
  return { status: 1, rewards };
};
