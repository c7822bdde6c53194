// The welcome package of the local server (<fixtures>/welcome.json, "package"): one free bundle a character, claimed
// once; whether it was claimed is kept for the run by lib/welcome.js, whose packageStatus gives the character data's
// package flag.
'use strict';
const { grantEntry } = require('../lib/grants');
const { caller, INVALID } = require('../lib/days');
const { pack, packageState } = require('../lib/welcome');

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
  const state = packageState(ctx, who.character);
  if (state.claimed) return { status: 2, result: 'You already claimed this bonus!' };
  state.claimed = true;
  const gender = String((who.character.summary || {}).character_gender || 0);
  const rewards = (pack(ctx).rewards || []).map((r) => String(r).replace('%s', gender));
  for (const r of rewards) grantEntry(ctx, who.account, who.character, r);
  return { status: 1, rewards };
};
