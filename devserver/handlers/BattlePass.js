// The battle pass of the local server (<fixtures>/battle_pass.json): one season with a free and an elite track, each
// character's pass level, XP, tier and claimed flags from the fixture's "characters" by id or its "default", kept for
// the run. Every success answers the whole pass state under `data`; claims grant the track's reward, the elite pass
// and levels are paid for in the account's tokens.
'use strict';
const { grantEntry } = require('../lib/grants');
const inventory = require('../lib/inventory');
const { caller, seedOf, dayOf, INVALID } = require('../lib/days');
const LEVEL_PRICE = 50;

function season(ctx) {
  return ctx.readFixture('battle_pass.json') || {};
}

function passOf(ctx, character) {
  return dayOf(ctx, 'battlePasses', character, (c) => {
    const seed = seedOf(season(ctx), c);
    return {
      level: Number(seed.level || 1),
      xp: Number(seed.xp || 0),
      premium: 0,
      free: (seed.free || []).map(Number),
      elite: (seed.elite || []).map(Number),
    };
  });
}

function flags(list, length) {
  const out = [];
  for (let i = 0; i < length; i += 1) out.push(list[i] ? '1' : '0');
  return out.join(',');
}

function state(ctx, who, extra) {
  const f = season(ctx);
  const pass = passOf(ctx, who.character);
  const levels = (f.free_rewards || []).length;
  return {
    status: 1,
    data: {
      tokens: Number(who.account.tokens || 0),
      free_rewards: f.free_rewards || [],
      elite_rewards: f.elite_rewards || [],
      free_data: flags(pass.free, levels),
      elite_data: flags(pass.elite, levels),
      battle_pass_level: pass.level,
      battle_pass_xp: pass.xp,
      battle_pass_xp_max: f.xp_max,
      max_lv: f.max_lv,
      is_premium: pass.premium,
      is_active: 1,
      timeleft: f.timeleft,
      season: f.season,
      battle_pass_name: f.battle_pass_name || '',
      battle_pass_desc: f.battle_pass_desc || '',
      elite_prices: f.elite_prices || {},
      ...extra,
    },
  };
}

function claimable(ctx, pass, trackNo, index) {
  const f = season(ctx);
  const rewards = trackNo === 1 ? f.elite_rewards || [] : f.free_rewards || [];
  if (index < 0 || index >= rewards.length || index > pass.level - 1) return null;
  if (trackNo === 1 && !pass.premium) return null;
  const claimed = trackNo === 1 ? pass.elite : pass.free;
  return claimed[index] ? null : rewards[index];
}

function claimOne(ctx, who, pass, trackNo, index) {
  const reward = claimable(ctx, pass, trackNo, index);
  if (reward === null) return null;
  (trackNo === 1 ? pass.elite : pass.free)[index] = 1;
  grantEntry(ctx, who.account, who.character, String(reward).replace('%s', String(who.character.summary.character_gender || 0)));
  return reward;
}

// [character id, session key, 0] -> the pass state.
exports.getData = (args, ctx) => {
  const who = caller(ctx, args);
  return who ? state(ctx, who) : INVALID;
};

// [character id, session key, track, level index, 0] -> the pass state with the granted `reward_got`.
exports.claimReward = (args, ctx) => {
  const who = caller(ctx, args);
  if (!who) return INVALID;
  const pass = passOf(ctx, who.character);
  const reward = claimOne(ctx, who, pass, Number(who.args[2]), Number(who.args[3]));
  if (reward === null) return { status: 2, result: 'This reward cannot be claimed.' };
  return state(ctx, who, { reward_got: reward });
};

// [character id, session key, 0] -> the pass state with every reward it granted in `rewards_got`.
exports.claimAll = (args, ctx) => {
  const who = caller(ctx, args);
  if (!who) return INVALID;
  const pass = passOf(ctx, who.character);
  const levels = (season(ctx).free_rewards || []).length;
  const got = [];
  for (let i = 0; i < levels; i += 1)
    for (const trackNo of [0, 1]) {
      const reward = claimOne(ctx, who, pass, trackNo, i);
      if (reward !== null) got.push(reward);
    }
  if (!got.length) return { status: 2, result: 'Nothing to claim.' };
  return state(ctx, who, { rewards_got: got });
};

// [character id, session key, 0, tier] -> the pass state with the balance left and the tier's bonus material.
exports.buyPass = (args, ctx) => {
  const who = caller(ctx, args);
  if (!who) return INVALID;
  const f = season(ctx);
  const tier = String(who.args[3]);
  const price = Number((f.elite_prices || {})[tier]);
  if (!['normal', 'advanced', 'max'].includes(tier) || !(price > 0)) return { status: 2, result: 'Unknown pass.' };
  const pass = passOf(ctx, who.character);
  if (pass.premium) return { status: 2, result: 'You already own the Elite Pass.' };
  if (Number(who.account.tokens || 0) < price) return { status: 2, result: 'Not enough Tokens.' };
  who.account.tokens = Number(who.account.tokens) - price;
  pass.premium = 1;
  const extra = { tokens_remaining: who.account.tokens };
  const bonus = (f.bonus || {})[tier];
  if (bonus) {
    inventory.add(ctx, who.character, bonus[0], Number(bonus[1]));
    extra.bonus_reward = bonus[0];
    extra.bonus_reward_qty = Number(bonus[1]);
  }
  if (tier === 'max') pass.level = Number(f.max_lv);
  return state(ctx, who, extra);
};

// [character id, session key, levels, cost, 0] -> the pass state with the balance left; the cost must be 50 a level.
exports.buyLevel = (args, ctx) => {
  const who = caller(ctx, args);
  if (!who) return INVALID;
  const f = season(ctx);
  const pass = passOf(ctx, who.character);
  const count = Number(who.args[2]);
  const cost = Number(who.args[3]);
  if (!Number.isInteger(count) || count < 1 || pass.level + count > Number(f.max_lv)) return { status: 2, result: 'Too many levels.' };
  if (cost !== count * LEVEL_PRICE) return { status: 2, result: 'Wrong price.' };
  if (Number(who.account.tokens || 0) < cost) return { status: 2, result: 'Not enough Tokens.' };
  who.account.tokens = Number(who.account.tokens) - cost;
  pass.level += count;
  pass.xp = 0;
  return state(ctx, who, { tokens_remaining: who.account.tokens });
};
