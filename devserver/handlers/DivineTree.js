// The divine tree of the local server. Each character has one tree: nothing planted (level 0), growing (levels 1 and
// 2, watered with its chances), fully grown (level 3, harvested). The trees, the growth per level, the eight harvest
// milestones and the bonus tiers are the game data's "divinetree" record. A watering adds 50 growth points and takes a
// chance; water costs 10 tokens for three chances; a harvest grants the tree's first reward and 10000 gold, counts one
// harvest and leaves the ground empty. The leaderboard ranks the players of fixtures/profiles.json and the caller by
// harvests. What each call received is kept for DevServer.eventCalls.
'use strict';
const { setting } = require('../lib/skills');
const { grantEntry } = require('../lib/grants');
const { eventService } = require('../lib/eventCalls');

const SERVICE = 'DivineTree';
const GROWTH = 50;
const CHANCES = 3;
const WATER_PRICE = 10;
const WATER_CHANCES = 3;
const HARVEST_GOLD = 'gold_10000';

function record(ctx) {
  return setting(ctx, 'divinetree') || {};
}

function treeState(character) {
  if (!character.divineTree) {
    character.divineTree = { level: 0, experience: 0, chance: 0, tree: 0, total_harvest: 0, claimed: Array(8).fill(false) };
  }
  return character.divineTree;
}

// The growth points a level needs: the record's entry at the level held between 1 and the last index.
function requirement(ctx, level) {
  const table = record(ctx).experience || [];
  if (!table.length) return 0;
  return Number(table[Math.min(Math.max(level, 1), table.length - 1)]) || 0;
}

const data = (state) => ({
  level: state.level, experience: state.experience, chance: state.chance, tree: state.tree,
  total_harvest: state.total_harvest,
});
const gendered = (id, character) =>
  String(id).replace('%s', Number((character.summary || {}).character_gender) === 1 ? '1' : '0');
const balances = (account, character) => {
  const s = character.summary || {};
  return { tokens: Number(account.tokens || 0), gold: Number(s.character_gold || 0) };
};

const { withCaller } = eventService(SERVICE, (ctx, character) => treeState(character));

exports.getData = withCaller('getData', (who, state) => ({ status: 1, data: data(state) }));

// [.., the tree's id] -> a level-1 tree of that kind, its chances given.
exports.plantTree = withCaller('plantTree', ({ rest }, state, ctx) => {
  const trees = record(ctx).trees || [];
  const index = trees.findIndex((t) => String(t.id) === String(rest[0]));
  if (index < 0) return { status: 2, result: 'This tree does not exist.' };
  if (state.level > 0) return { status: 2, result: 'A tree is already growing.' };
  Object.assign(state, { level: 1, experience: 0, chance: CHANCES, tree: index + 1 });
  return { status: 1, data: data(state) };
});

exports.waterTree = withCaller('waterTree', (who, state, ctx) => {
  if (state.level !== 1 && state.level !== 2) return { status: 2, result: 'There is no growing tree to water.' };
  if (state.chance < 1) return { status: 2, result: 'You have no watering chances left.' };
  state.chance -= 1;
  state.experience += GROWTH;
  if (state.experience >= requirement(ctx, state.level)) {
    state.level += 1;
    state.experience = 0;
  }
  return { status: 1, data: data(state) };
});

exports.buyWater = withCaller('buyWater', ({ account, character }, state) => {
  if (Number(account.tokens || 0) < WATER_PRICE) return { status: 2, result: 'You do not have enough tokens.' };
  account.tokens = Number(account.tokens) - WATER_PRICE;
  state.chance += WATER_CHANCES;
  return { status: 1, ...balances(account, character), data: data(state) };
});

exports.claimReward = withCaller('claimReward', ({ account, character }, state, ctx) => {
  if (state.level < 3) return { status: 2, result: 'The tree is not fully grown yet.' };
  const tree = (record(ctx).trees || [])[state.tree - 1] || {};
  const reward = [gendered((tree.rewards || [])[0] || 'material_1', character), HARVEST_GOLD];
  reward.forEach((r) => grantEntry(ctx, account, character, r));
  Object.assign(state, { level: 0, experience: 0, chance: 0, tree: 0, total_harvest: state.total_harvest + 1 });
  return { status: 1, reward, ...balances(account, character), data: data(state) };
});

exports.getBonusRewards = withCaller('getBonusRewards', (who, state) => ({
  status: 1, milestone: state.total_harvest, rewards: state.claimed,
}));

// [.., the milestone's slot 0 to 7] -> its reward, once the harvests reach it.
exports.claimBonusRewards = withCaller('claimBonusRewards', ({ account, character, rest }, state, ctx) => {
  const slot = Number(rest[0]);
  const milestone = (record(ctx).milestone || [])[slot];
  if (!Number.isInteger(slot) || !milestone) return { status: 2, result: 'This milestone does not exist.' };
  if (state.claimed[slot]) return { status: 2, result: 'This milestone has been claimed.' };
  if (state.total_harvest < Number(milestone.requirement)) return { status: 2, result: 'Harvest more to claim this milestone.' };
  const quantity = Number(milestone.quantity) || 1;
  const id = gendered(milestone.id, character);
  const entry = quantity > 1 && !/^(gold|tokens|tp|ss|xp)_/.test(id) ? `${id}:${quantity}` : id;
  grantEntry(ctx, account, character, entry);
  state.claimed[slot] = true;
  return { status: 1, reward: [entry], ...balances(account, character) };
});

exports.getLeaderboard = withCaller('getLeaderboard', ({ character }, state, ctx) => {
  const players = (ctx.readFixture('profiles.json') || {}).players || [];
  const sets = (s) => ({ hair_style: s.hairstyle, face: s.face, hair_color: s.hair_color, skin_color: s.skin_color });
  const rows = players.map((p, i) => ({
    char_id: p.char_id, name: (p.character_data || {}).character_name, kill: 60 - 4 * i, sets: sets(p.character_sets || {}),
  }));
  if (state.total_harvest > 0) {
    rows.push({ char_id: character.char_id, name: (character.summary || {}).character_name, kill: state.total_harvest,
      sets: sets(character.sets || {}) });
  }
  rows.sort((a, b) => b.kill - a.kill);
  const place = rows.findIndex((r) => String(r.char_id) === String(character.char_id)) + 1;
  return { status: 1, data: rows, player_rank: place, player_kill: state.total_harvest };
});
