// The Fortune Festival of the local server (the game data's "fortunefestival" record: its boss, battle milestones
// and spending tiers). Each character has a count of event battles (counted at each admitted start), eight claimed
// milestone flags, the tokens spent in the festival (250 spent before the run, then every festival purchase: draws
// paid in tokens, slot spins, training skills), thirteen claimed spending flags, and its slot spins.
//
// The lucky draw is lib/gacha.js's machine with the festival's own tiers and eight draw milestones, prices of 50, 100
// and 250 tokens or the festival's token material (material_999); its calls name the session key before the
// character, but for the two histories. The slot machine charges 10 tokens a spin and stops on the boards of BOARDS
// in turn, naming the wins by the client's own rule (five strips, four lines, runs from the leftmost reel); currency
// prizes are paid into the balances it answers, item prizes named by their ids for the client to book. What each
// call received is kept for DevServer.eventCalls.
'use strict';
const { machine, DAILY_TIERS: TIERS, DAILY_MILESTONES: MILESTONES } = require('../lib/gacha');
const { startBattle, finishBattle } = require('../lib/eventBattle');
const { received } = require('../lib/eventCalls');
const { caller } = require('../lib/resets');
const { setting, skillState } = require('../lib/skills');
const { grantEntry } = require('../lib/grants');
const { params } = require('../lib/session');

const SERVICE = 'FortuneFestivalEvent';
const RECORD = 'fortunefestival';
const INVALID = { status: 0, error: 'Invalid session' };
const SPENT_BEFORE = 250;
const SPIN_COST = 10;

const TRAINING = [
  { id: 'skill_9', name: 'Fortune Strike', price: [300, 200] },
  { id: 'skill_10', name: 'Lucky Wind', price: [500, 350] },
];

// The slot machine's tables, as the client reads a board.
const STRIPS = [
  [3, 1, 11, 4, 3, 10, 9, 5, 3, 8, 0, 7, 3, 2, 6],
  [3, 2, 6, 5, 3, 8, 11, 7, 3, 10, 1, 0, 3, 4, 9],
  [3, 8, 9, 2, 3, 11, 5, 7, 3, 6, 4, 1, 3, 10, 0],
  [3, 6, 5, 7, 3, 9, 1, 10, 3, 8, 2, 11, 3, 4, 0],
  [3, 11, 8, 7, 3, 6, 5, 0, 3, 10, 4, 1, 3, 2, 9],
];
const PAYLINES = [[1, 1, 1, 1, 1], [0, 0, 0, 0, 0], [2, 2, 2, 2, 2], [0, 1, 2, 1, 0]];
const ITEMS = { 0: 'accessory_1', 1: 'back_1', 5: 'skill_11', 6: 'set_1_%s', 11: 'wpn_2' };
const PAYS = { 2: ['material_999', 3, 10, 25], 4: ['gold', 5000, 25000, 100000], 7: ['tokens', 50, 100, 1200],
  8: ['tp', 20, 50, 250], 9: ['xp_percent', 10, 30, 100], 10: ['ss', 20, 50, 250] };
// Gold on the middle row; tokens on three of the top row; nothing; the weapon on the whole bottom row.
const BOARDS = [[3, 13, 10, 13, 10], [12, 8, 8, 0, 0], [0, 1, 2, 3, 4], [1, 5, 4, 10, 0]];
const GEAR = [
  { kind: 'weapon', ids: ['wpn_2'] }, { kind: 'set', ids: ['set_1_%s', 'hair_1_%s'] },
  { kind: 'back', ids: ['back_1'] }, { kind: 'jutsu', ids: ['skill_11'] },
];

function at(reel, index, row) {
  return STRIPS[reel][(((index + row - 1) % 15) + 15) % 15];
}
function wins(board) {
  const out = [];
  PAYLINES.forEach((rows, line) => {
    const first = at(0, board[0], rows[0]);
    if (first === 3) return;
    let run = 1;
    while (run < 5 && at(run, board[run], rows[run]) === first) ++run;
    if (run >= (ITEMS[first] ? 5 : 3)) out.push({ line, symbol: first, run });
  });
  return out;
}

function record(ctx) {
  return setting(ctx, RECORD) || {};
}
function festival(character) {
  if (!character.fortune) {
    character.fortune = { battles: 0, claimed: [], spent: SPENT_BEFORE, spendingClaimed: [], spins: 0, won: [] };
  }
  return character.fortune;
}
function note(ctx, method, args, answer) {
  received(ctx).push({ call: `${SERVICE}.${method}`, args, answer });
  return answer;
}
function withCaller(method, body, sessionFirst = false) {
  return (args, ctx) => {
    const list = params(args);
    const who = caller(ctx, list, sessionFirst);
    return note(ctx, method, list, who ? body(who, festival(who.character), ctx) : INVALID);
  };
}
const gendered = (who, id) => String(id).replace('%s', String((who.character.summary || {}).character_gender || 0));

const gacha = machine({ service: SERVICE, key: 'fortune', tiers: () => TIERS, milestones: () => MILESTONES,
  prices: { 1: 50, 3: 100, 6: 250 } });
const TOKEN_PRICES = { 1: 50, 3: 100, 6: 250 };

// [session key, character id, account id] -> the draw coins and the training list.
exports.getData = (args, ctx) => {
  const answer = gacha.data(true)(args, ctx);
  return answer.status === 1 ? { ...answer, training: TRAINING } : answer;
};
exports.getGachaRewards = (args, ctx) => {
  const answer = gacha.draw(true)(args, ctx);
  const list = params(args);
  const who = caller(ctx, list, true);
  if (answer.status === 1 && who && list[2] === 'tokens') festival(who.character).spent += TOKEN_PRICES[Number(list[3])] || 0;
  return answer;
};
exports.getBonusRewards = gacha.milestones(true, true);
exports.claimBonusGachaRewards = gacha.claim(true);
exports.getRewardList = gacha.rewardList;
exports.getPersonalGachaHistory = gacha.history(true);
exports.getGlobalGachaHistory = gacha.history(false);

// [character id, session key, index] -> the skill, bought at the free or premium price.
exports.buySkill = withCaller('buySkill', (who, state, ctx) => {
  const row = TRAINING[Number(who.rest[0])];
  if (!row) return { status: 2, result: 'No such skill.' };
  const skills = skillState(ctx, who.character);
  if (skills.owned.includes(row.id)) return { status: 2, result: 'You already own this skill.' };
  const price = row.price[Number(who.account.account_type) === 0 ? 0 : 1];
  if (Number(who.account.tokens || 0) < price) return { status: 2, result: 'You do not have enough tokens.' };
  who.account.tokens = Number(who.account.tokens) - price;
  state.spent += price;
  skills.owned.push(row.id);
  return { status: 1, tokens: who.account.tokens, skill: row.id };
});

// [character id, session key] -> tokens spent and a claimed flag a spending tier.
exports.getSpendingRewards = withCaller('getSpendingRewards', (who, state, ctx) => {
  const tiers = record(ctx).spending || [];
  return { status: 1, spent: state.spent, rewards: tiers.map((t, i) => (state.spendingClaimed[i] ? 1 : 0)) };
});

// [character id, session key, the tier's requirement] -> the tier granted once.
exports.claimSpendingRewards = withCaller('claimSpendingRewards', (who, state, ctx) => {
  const tiers = record(ctx).spending || [];
  const index = tiers.findIndex((t) => Number(t.requirement) === Number(who.rest[0]));
  if (index < 0) return { status: 2, result: 'No such reward.' };
  if (state.spendingClaimed[index]) return { status: 2, result: 'You have already claimed this reward.' };
  if (state.spent < Number(tiers[index].requirement)) return { status: 2, result: 'Spend more tokens first.' };
  state.spendingClaimed[index] = true;
  grantEntry(ctx, who.account, who.character, `${gendered(who, tiers[index].id)}:${tiers[index].quantity || 1}`);
  return { status: 1 };
});

// The boss battle: the digest kit's start, a battle counted at each admitted start; the won finish as every finish.
exports.startBattle = startBattle(SERVICE, 'revad', {
  admit: (who, bossId, ctx) => ((record(ctx).boss || {}).id === bossId ? null : { status: 2, result: 'This boss is not here.' }),
  started: (who) => { festival(who.character).battles += 1; },
});
exports.finishBattle = finishBattle(SERVICE, RECORD);

// [character id, session key] -> event battles and a claimed flag a milestone.
exports.getMilestoneRewards = withCaller('getMilestoneRewards', (who, state, ctx) => {
  const tiers = record(ctx).milestone_battle || [];
  return { status: 1, milestone: state.battles, rewards: tiers.map((t, i) => (state.claimed[i] ? 1 : 0)) };
});

// [character id, session key, index] -> the milestone granted once.
exports.claimMilestoneReward = withCaller('claimMilestoneReward', (who, state, ctx) => {
  const index = Number(who.rest[0]);
  const tier = (record(ctx).milestone_battle || [])[index];
  if (!Number.isInteger(index) || !tier) return { status: 2, result: 'No such reward.' };
  if (state.claimed[index]) return { status: 2, result: 'You have already claimed this reward.' };
  if (state.battles < Number(tier.requirement)) return { status: 2, result: 'Fight more battles first.' };
  state.claimed[index] = true;
  grantEntry(ctx, who.account, who.character, `${gendered(who, tier.id)}:${tier.quantity || 1}`);
  return { status: 1 };
});

// [character id, session key] -> the spin: its board, its wins and the balances after it.
exports.spinSlot = withCaller('spinSlot', (who, state, ctx) => {
  if (Number(who.account.tokens || 0) < SPIN_COST) return { status: 2, result: 'You need 10 tokens to spin.' };
  who.account.tokens = Number(who.account.tokens) - SPIN_COST;
  state.spent += SPIN_COST;
  const board = BOARDS[state.spins % BOARDS.length];
  state.spins += 1;
  const named = wins(board).map((w) => {
    if (ITEMS[w.symbol]) {
      const id = gendered(who, ITEMS[w.symbol]);
      if (!state.won.includes(id)) state.won.push(id);
      return { ...w, ids: [id] };
    }
    const [kind, p3, p4, p5] = PAYS[w.symbol];
    const amount = w.run >= 5 ? p5 : w.run === 4 ? p4 : p3;
    if (kind !== 'xp_percent' && kind !== 'material_999') grantEntry(ctx, who.account, who.character, `${kind}_${amount}`);
    return { ...w, id: kind === 'material_999' ? `material_999:${amount}` : `${kind}_${amount}` };
  });
  const summary = who.character.summary || {};
  return { status: 1, board, wins: named, tokens: Number(who.account.tokens), gold: Number(summary.character_gold || 0),
    xp: Number(summary.character_xp || 0) };
});

// [character id, session key] -> the help sheet: cost, gear (owned once won here), odds and the pity counter.
exports.getSlotRewards = withCaller('getSlotRewards', (who, state) => ({
  status: 1,
  spin_cost: SPIN_COST,
  gear: GEAR.map((g) => {
    const ids = g.ids.map((id) => gendered(who, id));
    return { kind: g.kind, ids, owned: ids.every((id) => state.won.includes(id)) };
  }),
  odds: { gear: 0.0015, run3: 0.5, run4: 0.0234, run5: 0.0015 },
  pity: 10,
  pity_progress: state.spins,
}));
