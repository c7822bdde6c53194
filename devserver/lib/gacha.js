// The gacha machines of the local server, one table a machine: each character holds a count of the machine's coins
// (10 at the start), its total draws and its claimed milestones. A draw is paid with coins or tokens at the
// machine's price, refused when they do not reach; its prizes go round the machine's tiers (the game data's record
// or the machine's own list), are granted to the character and join the histories; a claimed milestone's reward is
// granted too. What each call received is kept for DevServer.eventCalls.
'use strict';
const { caller } = require('./resets');
const { setting } = require('./skills');
const { received } = require('./eventCalls');
const { params } = require('./session');
const { grantFor, claimMilestone } = require('./grants');

const START_COINS = 10;

// The world's draws before any of the run's: other players' prizes.
const WORLD = [
  { id: 80001, name: 'Hana', level: 64, obtained_at: '2027-01-01 20:14', spin: 6, currency: 1 },
  { id: 80003, name: 'Akane', level: 51, obtained_at: '2027-01-01 19:02', spin: 1, currency: 2 },
  { id: 80004, name: 'Daichi', level: 47, obtained_at: '2027-01-01 18:40', spin: 3, currency: 1 },
];

function machineState(character, key) {
  if (!character.gachas) character.gachas = {};
  if (!character.gachas[key]) character.gachas[key] = { coins: START_COINS, spins: 0, claimed: [], history: [] };
  return character.gachas[key];
}

function worldHistory(ctx, key) {
  if (!ctx.state.gachaWorld) ctx.state.gachaWorld = {};
  if (!ctx.state.gachaWorld[key]) ctx.state.gachaWorld[key] = [];
  return ctx.state.gachaWorld[key];
}

// A machine's calls. table: { service, key, tiers(ctx) -> {top, mid, common}, milestones(ctx) -> [{id, requirement,
// quantity}], prices: { 1, 3|2, 6 } in tokens, sessionFirst: the calls whose arguments start with the session key }.
function machine(table) {
  const note = (ctx, method, args, answer) => {
    received(ctx).push({ call: `${table.service}.${method}`, args, answer });
    return answer;
  };
  const who = (ctx, list, sessionFirst) => caller(ctx, list, sessionFirst);
  const handlers = {};
  const state = (w) => machineState(w.character, table.key);

  handlers.data = (sessionFirst) => (args, ctx) => {
    const list = params(args);
    const w = who(ctx, list, sessionFirst);
    if (!w) return note(ctx, 'data', list, { status: 0, error: 'Invalid session' });
    return { status: 1, coin: state(w).coins };
  };

  handlers.draw = (sessionFirst, method = 'getGachaRewards') => (args, ctx) => {
    const list = params(args);
    const w = who(ctx, list, sessionFirst);
    if (!w) return note(ctx, method, list, { status: 0, error: 'Invalid session' });
    const [type, qty] = w.rest;
    const s = state(w);
    const quantity = Number(qty);
    const price = table.prices[quantity];
    let answer;
    if (!price || (type !== 'coins' && type !== 'tokens')) answer = { status: 2, result: 'This draw does not exist.' };
    else if (type === 'coins' && s.coins < quantity) answer = { status: 2, result: 'You do not have enough coins.' };
    else if (type === 'tokens' && Number(w.account.tokens || 0) < price) answer = { status: 2, result: 'You do not have enough tokens.' };
    else {
      if (type === 'coins') s.coins -= quantity;
      else w.account.tokens = Number(w.account.tokens) - price;
      const tiers = table.tiers(ctx);
      const pool = [...(tiers.common || []), ...(tiers.mid || []), ...(tiers.top || [])].map(String);
      const rewards = [];
      for (let i = 0; i < quantity; ++i) rewards.push(pool.length ? pool[(s.spins + i) % pool.length] : 'gold_100');
      s.spins += quantity;
      const summary = w.character.summary || {};
      for (const reward of rewards) {
        grantFor(ctx, w, reward);
        const entry = { id: w.character.char_id, name: summary.character_name, level: summary.character_level,
          obtained_at: '2027-01-02 01:00', spin: quantity, currency: type === 'tokens' ? 1 : 2, reward };
        s.history.unshift(entry);
        worldHistory(ctx, table.key).unshift(entry);
      }
      answer = { status: 1, rewards, coin: s.coins };
    }
    return note(ctx, method, list, answer);
  };

  handlers.milestones = (sessionFirst, daily) => (args, ctx) => {
    const list = params(args);
    const w = who(ctx, list, sessionFirst);
    if (!w) return { status: 0, error: 'Invalid session' };
    const s = state(w);
    const rows = table.milestones(ctx);
    const data = rows.map((m, i) => (daily
      ? { id: Number(m.quantity) > 1 ? `${m.id}:${m.quantity}` : String(m.id), req: m.requirement, claimed: !!s.claimed[i] }
      : { claimed: !!s.claimed[i] }));
    return { status: 1, total_spins: s.spins, data };
  };

  handlers.claim = (sessionFirst, method = 'claimBonusGachaRewards') => (args, ctx) => {
    const list = params(args);
    const w = who(ctx, list, sessionFirst);
    if (!w) return note(ctx, method, list, { status: 0, error: 'Invalid session' });
    const s = state(w);
    const index = Number(w.rest[0]);
    const m = table.milestones(ctx)[index];
    let answer;
    if (!Number.isInteger(index) || !m) answer = { status: 2, result: 'No such reward.' };
    else if (s.claimed[index]) answer = { status: 2, result: 'You have already claimed this reward.' };
    else if (s.spins < Number(m.requirement)) answer = { status: 2, result: 'Not enough draws yet.' };
    else {
      s.claimed[index] = true;
      answer = claimMilestone(ctx, w, m);
    }
    return note(ctx, method, list, answer);
  };

  handlers.rewardList = (args, ctx) => {
    const list = params(args);
    const w = who(ctx, list, true);
    if (!w) return { status: 0, error: 'Invalid session' };
    const tiers = table.tiers(ctx);
    return { status: 1, top: tiers.top || [], mid: tiers.mid || [], common: tiers.common || [] };
  };

  handlers.history = (personal) => (args, ctx) => {
    const list = params(args);
    const w = who(ctx, list, false);
    if (!w) return { status: 0, error: 'Invalid session' };
    const tiers = table.tiers(ctx);
    const prize = String((tiers.top || [])[0] || 'gold_100');
    const world = [...worldHistory(ctx, table.key), ...WORLD.map((e) => ({ ...e, reward: prize }))];
    return { status: 1, histories: personal ? state(w).history : world };
  };
  return handlers;
}

// The tiers and milestones of a game-data record's `gacha` block, "%s" left for the client to fill.
function recordTiers(key) {
  return (ctx) => (setting(ctx, key) || {}).gacha || {};
}
function recordMilestones(key) {
  return (ctx) => ((setting(ctx, key) || {}).gacha || {}).milestone || [];
}

// The handlers of an event machine of the shared kind (ChristmasGacha, AnniversaryGacha) on its service.
function eventMachine(service, record) {
  const m = machine({ service, key: record, tiers: recordTiers(record), milestones: recordMilestones(record),
    prices: { 1: 20, 3: 50, 6: 100 } });
  return {
    getGachaData: m.data(false),
    getGachaRewards: m.draw(false),
    getBonusGachaRewards: m.milestones(false, false),
    claimBonusGachaRewards: m.claim(false),
    getPersonalGachaHistory: m.history(true),
    getGlobalGachaHistory: m.history(false),
  };
}

// The prize tiers and eight draw milestones of the daily lucky draw, which the Fortune Festival's draw shares.
const DAILY_TIERS = {
  top: ['wpn_3', 'back_2'],
  mid: ['wpn_1', 'wpn_2', 'back_1', 'hair_1_%s', 'set_1_%s', 'skill_9', 'skill_10', 'skill_11', 'accessory_1',
    'accessory_2', 'pet_1'],
  common: ['gold_1000', 'tokens_5', 'material_1:2', 'material_2:2', 'material_3', 'material_4', 'material_5',
    'material_6', 'item_1:3', 'item_2:3', 'item_3', 'item_4'],
};
const DAILY_MILESTONES = [
  { id: 'material_1', requirement: 1, quantity: 5 }, { id: 'gold_5000', requirement: 3, quantity: 1 },
  { id: 'item_1', requirement: 5, quantity: 3 }, { id: 'wpn_4', requirement: 10, quantity: 1 },
  { id: 'back_1', requirement: 20, quantity: 1 }, { id: 'skill_12', requirement: 30, quantity: 1 },
  { id: 'tokens_50', requirement: 50, quantity: 1 }, { id: 'wpn_6', requirement: 100, quantity: 1 },
];

module.exports = { machine, eventMachine, START_COINS, DAILY_TIERS, DAILY_MILESTONES };
