// The exotic sets of the local server: "ExoticPackage.get" lists every set of fixtures/packages.json under its
// package key; "ExoticPackage.buy" [character id, session key, key] sells one whole for its token price, as often as
// the player pays (lib/packages).
'use strict';
const { packages, session, sell } = require('../lib/packages');

const sets = (ctx) => packages(ctx).exotic || {};

exports.get = (args, ctx) => {
  const { account, character } = session(args, ctx);
  if (!account || !character) return { status: 0, error: 'Invalid session' };
  return { status: 1, packages: sets(ctx) };
};

exports.buy = (args, ctx) => {
  const { account, character, rest } = session(args, ctx);
  if (!account || !character) return { status: 0, error: 'Invalid session' };
  const set = sets(ctx)[String(rest[0] || '')];
  if (!set) return { status: 2, result: 'This package is not available.' };
  return sell(ctx, account, character, set.items, set.price) || { status: 1, rewards: set.items };
};
