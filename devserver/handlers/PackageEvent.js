// The Chunin and Ancestor packages of the local server (fixtures/packages.json): "getChuninPackagesData" sends both
// with their items and token costs; "buyChuninPackage" and "buyAncestorPackage" [character id, session key] sell one
// for its cost, as often as the player pays (lib/packages). The design-contest shop: "getDesignContestData" lists the
// contest's weapons and back items (packages.json `design_contest`); "buyDesignContest" [character id, session key,
// item id] sells one of them at its catalogue price (gold when the served library row has a gold price, else tokens).
'use strict';
const { packages, session, sell } = require('../lib/packages');
const { gameDataFile } = require('../lib/skills');
const inventory = require('../lib/inventory');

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

function libraryRow(ctx, id) {
  if (!ctx.state.contestRows) {
    const doc = gameDataFile(ctx, 'library');
    const rows = Array.isArray(doc) ? doc : [];
    ctx.state.contestRows = new Map(rows.filter((r) => r && r.id).map((r) => [String(r.id), r]));
  }
  return ctx.state.contestRows.get(String(id));
}

exports.getDesignContestData = (args, ctx) => {
  const { account, character } = session(args, ctx);
  if (!account || !character) return { status: 0, error: 'Invalid session' };
  const contest = packages(ctx).design_contest || {};
  return { status: 1, wpn_items: contest.wpn_items || [], back_items: contest.back_items || [] };
};

exports.buyDesignContest = (args, ctx) => {
  const { account, character, rest } = session(args, ctx);
  if (!account || !character) return { status: 0, error: 'Invalid session' };
  const id = String(rest[0]);
  const contest = packages(ctx).design_contest || {};
  const row = libraryRow(ctx, id);
  if (![...(contest.wpn_items || []), ...(contest.back_items || [])].includes(id) || !row) {
    return { status: 2, result: 'This item is not in the contest shop.' };
  }
  const gold = Number(row.price_gold || 0);
  const summary = character.summary || {};
  if (gold > 0) {
    if (Number(summary.character_gold || 0) < gold) return { status: 2, result: "You don't have enough gold." };
    summary.character_gold = Number(summary.character_gold || 0) - gold;
  } else {
    const tokens = Number(row.price_tokens || 0);
    if (Number(account.tokens || 0) < tokens) return { status: 2, result: "You don't have enough tokens." };
    account.tokens = Number(account.tokens || 0) - tokens;
  }
  inventory.add(ctx, character, id, 1);
  return { status: 1, result: `You bought ${row.name}.` };
};
