// The PvP league of the local server: the league table, the season's milestones, the hall of fame (fixtures/pvp.json's
// `league`) and the league shop, whose exchange lowers the character's PvP points and league materials and adds the
// item, or refuses when a balance is short. Each call checks the session.
'use strict';
const { params, sessionCharacter } = require('../lib/session');
const inventory = require('../lib/inventory');
const { pvpPoints } = require('../lib/pvp');

const GOLD_MATERIAL = 'material_1999';
const PURPLE_MATERIAL = 'material_1998';

function own(args, ctx) {
  const [charId, sessionkey] = params(args);
  return sessionCharacter(ctx, charId, sessionkey);
}

function league(ctx) {
  return (ctx.readFixture('pvp.json') || {}).league || {};
}

// [character id, session key] -> the six leagues.
exports.getLeagues = (args, ctx) => {
  if (!own(args, ctx)) return { status: 2, result: 'Invalid session' };
  return { status: 1, leagues: league(ctx).leagues || [] };
};

// [character id, session key] -> the season's five milestones.
exports.getMilestones = (args, ctx) => {
  if (!own(args, ctx)) return { status: 2, result: 'Invalid session' };
  return { status: 1, rewards: league(ctx).milestones || [] };
};

// [character id, session key] -> the seasons, newest first, each with its three best players.
exports.getHallOfFame = (args, ctx) => {
  if (!own(args, ctx)) return { status: 2, result: 'Invalid session' };
  return { status: 1, seasons: league(ctx).hall_of_fame || [] };
};

function shopLists(ctx) {
  const shop = league(ctx).shop || {};
  const out = {};
  for (const key of ['weapons', 'backs', 'skills', 'accs', 'items', 'essentials', 'hairs', 'sets'])
    out[key] = shop[key] || [];
  return out;
}

// [character id, session key] -> the shop's eight lists.
exports.getShopItems = (args, ctx) => {
  if (!own(args, ctx)) return { status: 2, result: 'Invalid session' };
  return { status: 1, data: shopLists(ctx) };
};

// [character id, session key, entry id]: one entry for its prices, or a refusal naming what is short.
exports.buyItem = (args, ctx) => {
  const [charId, sessionkey, entryId] = params(args);
  const character = sessionCharacter(ctx, charId, sessionkey);
  if (!character) return { status: 2, result: 'Invalid session' };
  const lists = shopLists(ctx);
  const entry = Object.values(lists).flat().find((e) => String(e.id) === String(entryId));
  if (!entry) return { status: 2, result: 'That item is not in the shop' };
  const price = entry.p || {};
  const pts = Number(price.pts) || 0;
  const gold = Number(price.y) || 0;
  const purple = Number(price.p) || 0;
  if (pvpPoints(ctx, character) < pts) return { status: 2, result: 'Not enough PvP points' };
  if (inventory.count(ctx, character, GOLD_MATERIAL) < gold) return { status: 2, result: 'Not enough gold material' };
  if (inventory.count(ctx, character, PURPLE_MATERIAL) < purple)
    return { status: 2, result: 'Not enough purple material' };
  character.pvpPoints -= pts;
  if (gold) inventory.remove(ctx, character, GOLD_MATERIAL, gold);
  if (purple) inventory.remove(ctx, character, PURPLE_MATERIAL, purple);
  const code = String(entry.code);
  if (code.startsWith('skill_')) {
    const skills = require('../lib/skills').skillState(ctx, character).owned;
    if (!skills.includes(code)) skills.push(code);
  } else {
    inventory.add(ctx, character, code, 1);
  }
  (ctx.state.leagueExchanges = ctx.state.leagueExchanges || []).push({ char_id: character.char_id, entry: entry.id });
  return { status: 1, result: 'Item succesfully exchanged!' };
};
