// The Chunin and Ancestor packages of the local server (fixtures/packages.json): "getChuninPackagesData" sends both
// with their items and token costs; "buyChuninPackage" and "buyAncestorPackage" [character id, session key] sell one
// for its cost, as often as the player pays (lib/packages).
'use strict';
const { packages, session, sell } = require('../lib/packages');

function buy(args, ctx, key) {
  const { account, character } = session(args, ctx);
  if (!account || !character) return { status: 0, error: 'Invalid session' };
  const pack = packages(ctx)[key];
  return sell(ctx, account, character, pack.items, pack.cost) || { status: 1 };
}

exports.getChuninPackagesData = (args, ctx) => {
  const { account, character } = session(args, ctx);
  if (!account || !character) return { status: 0, error: 'Invalid session' };
  const all = packages(ctx);
  return { status: 1, chunin_package: all.chunin_package, ancestor_package: all.ancestor_package };
};

exports.buyChuninPackage = (args, ctx) => buy(args, ctx, 'chunin_package');
exports.buyAncestorPackage = (args, ctx) => buy(args, ctx, 'ancestor_package');
