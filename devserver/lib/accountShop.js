// The account headquarters and the style and animation shops of the local server: token-to-gold conversion, gift
// codes (fixtures/redeem_codes.json), hair and set purchases, the gender change and the body animations. Balances
// live where the login keeps them (the account's tokens, the character summary's gold); what a character bought
// lives on the character for the run and comes back with its record (withPurchases).
'use strict';
const { params, sessionAccount, sessionCharacter } = require('./session');
const { addPvpPoints, pvpPoints } = require('./pvp');

const GOLD_PER_TOKEN = 1000;
const MAX_CONVERT = 1000000;

function session(args, ctx, order) {
  const values = params(args);
  const [a, b] = values;
  const [charId, sessionkey] = order === 'sk-first' ? [b, a] : [a, b];
  const account = sessionAccount(ctx, sessionkey);
  const character = sessionCharacter(ctx, charId, sessionkey);
  return { account, character, rest: values.slice(2) };
}

const tokensOf = (account) => Number(account.tokens || 0);
const goldOf = (character) => Number(character.summary.character_gold || 0);

// What the character owns beyond its fixture record: bought hairs and sets ("id:count"), animations, other items.
function purchases(character) {
  if (!character.purchases) character.purchases = { hairs: [], sets: {}, animations: [], items: [], worn: null };
  return character.purchases;
}

// Currencies go to the balances; anything else is kept as an owned item.
function grant(account, character, reward) {
  const text = String(reward);
  const id = text.split(':')[0];
  const amount = Number(id.split('_')[1]);
  if (id.startsWith('gold_') && Number.isFinite(amount)) character.summary.character_gold = goldOf(character) + amount;
  else if (id.startsWith('tokens_') && Number.isFinite(amount)) account.tokens = tokensOf(account) + amount;
  else purchases(character).items.push(text);
}

// [session key, character id, amount as typed] -> the whole tokens of the amount become gold, 1000 each.
exports.convertTokensToGold = (args, ctx) => {
  const { account, character, rest } = session(args, ctx, 'sk-first');
  if (!account || !character) return { status: 0, error: 'Invalid session' };
  const typed = Number(String(rest[0] === undefined || rest[0] === null ? '' : rest[0]).trim() || NaN);
  const n = Math.trunc(typed);
  if (!Number.isFinite(typed) || n < 1) return { status: 2, result: 'Please insert at least 1 token.' };
  if (n > MAX_CONVERT) return { status: 2, result: 'Maximum convert is 1.000.000 tokens.' };
  if (n > tokensOf(account)) return { status: 2, result: 'You do not own that many tokens.' };
  account.tokens = tokensOf(account) - n;
  character.summary.character_gold = goldOf(character) + n * GOLD_PER_TOKEN;
  return { status: 1, account_tokens: account.tokens, character_gold: String(character.summary.character_gold) };
};

// [character id, session key, code] -> the code's rewards, once per character.
exports.redeem = (args, ctx) => {
  const { account, character, rest } = session(args, ctx);
  if (!account || !character) return { status: 0, error: 'Invalid session' };
  const code = String(rest[0] || '').toUpperCase();
  const codes = ctx.readFixture('redeem_codes.json') || {};
  const entry = Object.prototype.hasOwnProperty.call(codes, code) ? codes[code] : undefined;
  if (!entry) return { status: 2, error: 'This code does not exist.' };
  if (!character.redeemed) character.redeemed = [];
  if (character.redeemed.includes(code)) return { status: 2, error: 'This code has already been used.' };
  character.redeemed.push(code);
  const rewards = Array.isArray(entry.rewards) ? entry.rewards : [];
  for (const reward of rewards) grant(account, character, reward);
  return rewards.length ? { status: 1, rewards } : { status: 1 };
};

// --- the style shop ----------------------------------------------------------------------------------------------
const GENDER_PRICE = 100;
// Hairs the staff show in the style shop for preview only: not in any shop record, never sold.
const PREVIEW_HAIRS = ['hair_14_0', 'hair_14_1', 'hair_15_0', 'hair_16_1', 'hair_01_0'];

function itemRows(ctx) {
  if (!ctx.state.itemRows) {
    const { gameDataFile } = require('./skills');
    const doc = gameDataFile(ctx, 'library');
    const rows = Array.isArray(doc) ? doc : (doc && (doc.items || doc.data)) || [];
    ctx.state.itemRows = new Map(rows.filter((r) => r && r.id).map((r) => [String(r.id), r]));
  }
  return ctx.state.itemRows;
}

// The ids a shop record sells for the character's gender.
function shopIds(ctx, shopType, gender) {
  const { setting } = require('./skills');
  const shop = setting(ctx, 'shop') || {};
  const record = shop[shopType];
  if (!record || typeof record !== 'object') return new Set();
  const ids = [...(Array.isArray(record.hairs) ? record.hairs : []), ...(Array.isArray(record.sets) ? record.sets : [])];
  return new Set(ids.map((id) => String(id).replace('%s', String(gender))));
}

// Whether an owned-list text ("a:1,b") has an entry of exactly the id.
function listHas(list, id) {
  return String(list || '').split(',').some((entry) => entry.split(':')[0] === id);
}

function ownsStyle(ctx, character, id) {
  const base = (ctx.readFixture('character_data.json') || {}).character_inventory || {};
  const bought = purchases(character);
  if (id.startsWith('hair_')) return bought.hairs.includes(id) || listHas(base.char_hairs, id);
  return (bought.sets[id] || 0) > 0 || listHas(base.char_sets, id);
}

// [character id, session key] -> the preview-only hairs.
exports.getStylePreview = (args, ctx) => {
  const { character } = session(args, ctx);
  if (!character) return { status: 0, error: 'Invalid session' };
  return { status: 1, hairs: PREVIEW_HAIRS };
};

// The item shops' keys: the currency each sells for, by the price fields of the item rows (the client shows the
// same rule). A material currency is counted in the character's materials.
const ITEM_SHOPS = {
  normal: [{ field: 'price_tokens', currency: 'tokens' }, { field: 'price_gold', currency: 'gold' }],
  clan: [{ field: 'price_prestige', currency: 'prestige' }],
  crew: [{ field: 'price_merit', currency: 'merit' }],
  pvp: [{ field: 'price_pvp', currency: 'pvp' }],
  coop: [{ field: 'price_coop', currency: 'material_3000' }],
};
const MAX_QUANTITY = 100;
const SHOP_LISTS = ['weapons', 'sets', 'backs', 'accs', 'hairs', 'items', 'essentials', 'skills'];

// The ids of an item shop's record for the character's gender.
function itemShopIds(ctx, shopType, gender) {
  const { setting } = require('./skills');
  const record = (setting(ctx, 'shop') || {})[shopType];
  if (!record || typeof record !== 'object') return new Set();
  const ids = SHOP_LISTS.flatMap((key) => (Array.isArray(record[key]) ? record[key] : []));
  return new Set(ids.map((id) => String(id).replace('%s', String(gender))));
}

// The character's shop balances other than tokens, gold and PvP points (its PvP record's, lib/pvp.js), kept for the
// run from its record.
function shopBalances(ctx, character) {
  if (!character.shopBalances) {
    const data = (ctx.readFixture('character_data.json') || {}).character_data || {};
    character.shopBalances = {
      prestige: Number(character.summary.character_prestige || 0),
      merit: Number(data.character_merit || 0),
    };
  }
  return character.shopBalances;
}

function itemShopBuy(ctx, account, character, id, amount, shopType) {
  const inventory = require('./inventory');
  const { skillRows, skillState } = require('./skills');
  const gender = Number(character.summary.character_gender) === 1 ? 1 : 0;
  const quantity = Number(amount);
  const skill = id.startsWith('skill_');
  const row = skill ? skillRows(ctx).get(id) : itemRows(ctx).get(id);
  if (!row || !itemShopIds(ctx, shopType, gender).has(id)) return { status: 2, result: 'This item is not sold here.' };
  if (!Number.isInteger(quantity) || quantity < 1 || quantity > MAX_QUANTITY || (skill && quantity !== 1)) {
    return { status: 2, result: 'Invalid quantity.' };
  }
  const rule = ITEM_SHOPS[shopType].find((r) => Number(row[r.field] || 0) > 0);
  if (!rule) return { status: 2, result: 'This item is not sold here.' };
  const total = Number(row[rule.field]) * quantity;
  const balances = shopBalances(ctx, character);
  const have = rule.currency === 'tokens' ? tokensOf(account)
    : rule.currency === 'gold' ? goldOf(character)
      : rule.currency.startsWith('material_') ? inventory.count(ctx, character, rule.currency)
        : rule.currency === 'pvp' ? pvpPoints(ctx, character) : balances[rule.currency];
  const names = { tokens: 'tokens', gold: 'gold', prestige: 'prestige', merit: 'merit', pvp: 'PvP points' };
  if (have < total) return { status: 2, result: `You don't have enough ${names[rule.currency] || 'raid tokens'}.` };
  if (skill && skillState(ctx, character).owned.includes(id)) return { status: 2, result: 'You already own this skill.' };
  if (rule.currency === 'tokens') account.tokens = tokensOf(account) - total;
  else if (rule.currency === 'gold') character.summary.character_gold = goldOf(character) - total;
  else if (rule.currency.startsWith('material_')) inventory.remove(ctx, character, rule.currency, total);
  else if (rule.currency === 'pvp') addPvpPoints(ctx, character, -total);
  else balances[rule.currency] -= total;
  if (skill) skillState(ctx, character).owned.unshift(id);
  else inventory.add(ctx, character, id, quantity);
  return { status: 1, result: 'ok' };
}

// [character id, session key, item id, amount, shop type] -> the style shop ("style"): one hair or set of its record, for its token price when it has one, else its gold price; the item shops
// ("normal", "clan", "crew", "pvp", "coop"): 1 to 100 of an id of the shop's record (a skill once) in its currency.
exports.buyItem = (args, ctx) => {
  if (!ctx.state.shopCalls) ctx.state.shopCalls = [];
  ctx.state.shopCalls.push(params(args));
  const { account, character, rest } = session(args, ctx);
  if (!account || !character) return { status: 0, error: 'Invalid session' };
  const [itemId, amount, shopType] = rest;
  const id = String(itemId || '');
  const type = String(shopType || '');
  const gender = Number(character.summary.character_gender) === 1 ? 1 : 0;
  if (Object.prototype.hasOwnProperty.call(ITEM_SHOPS, type)) {
    return itemShopBuy(ctx, account, character, id, amount, type);
  }
  const row = itemRows(ctx).get(id);
  if (!row || Number(amount) !== 1 || !shopIds(ctx, type, gender).has(id)) {
    return { status: 2, result: 'This item is not sold here.' };
  }
  if (ownsStyle(ctx, character, id)) return { status: 2, result: 'You already own this item.' };
  const tokens = Number(row.price_tokens || 0);
  const gold = tokens > 0 ? 0 : Number(row.price_gold || 0);
  if (tokensOf(account) < tokens) return { status: 2, result: "You don't have enough tokens." };
  if (goldOf(character) < gold) return { status: 2, result: "You don't have enough gold." };
  account.tokens = tokensOf(account) - tokens;
  character.summary.character_gold = goldOf(character) - gold;
  const bought = purchases(character);
  if (id.startsWith('hair_')) bought.hairs.push(id);
  else bought.sets[id] = (bought.sets[id] || 0) + 1;
  return { status: 1, result: 'ok' };
};

// [character id, session key, new gender digit] -> the character's gender, for 100 tokens.
exports.changeGender = (args, ctx) => {
  const { account, character, rest } = session(args, ctx);
  if (!account || !character) return { status: 0, error: 'Invalid session' };
  const gender = Number(rest[0]);
  if (gender !== 0 && gender !== 1) return { status: 0, error: 'Invalid gender' };
  if (gender === Number(character.summary.character_gender)) return { status: 2, result: 'Your character already is of that gender.' };
  if (tokensOf(account) < GENDER_PRICE) return { status: 2, result: "You don't have enough tokens." };
  account.tokens = tokensOf(account) - GENDER_PRICE;
  character.summary.character_gender = gender;
  return { status: 1, result: 'ok' };
};

// --- the animation shop -----------------------------------------------------------------------------------------
const DEFAULT_ANIMATIONS = ['ani_1', 'ani_3', 'ani_5', 'ani_7', 'ani_9', 'ani_10', 'ani_11'];

function animationRows(ctx) {
  if (!ctx.state.animationRows) {
    const { gameDataFile } = require('./skills');
    const doc = gameDataFile(ctx, 'animation');
    const rows = Array.isArray(doc) ? doc : (doc && (doc.animations || doc.data)) || [];
    ctx.state.animationRows = new Map(rows.filter((r) => r && r.id).map((r) => [String(r.id), r]));
  }
  return ctx.state.animationRows;
}

function ownsAnimation(character, row) {
  if (row.category === 'attack' && Number(row.price || 0) === 0) return true;
  return DEFAULT_ANIMATIONS.includes(String(row.id)) || purchases(character).animations.includes(String(row.id));
}

// [character id, session key, animation id] -> bought for its token price; premium ones need a premium account.
exports.buyAnimation = (args, ctx) => {
  const { account, character, rest } = session(args, ctx);
  if (!account || !character) return { status: 0, error: 'Invalid session' };
  const row = animationRows(ctx).get(String(rest[0]));
  if (!row || row.na) return { status: 2, result: 'This animation does not exist.' };
  if (ownsAnimation(character, row)) return { status: 2, result: 'You already own this animation.' };
  const price = Number(row.price || 0);
  if (!row.buyable || price <= 0) return { status: 2, result: 'This animation is not for sale.' };
  if (row.premium && Number(account.account_type || 0) < 1) return { status: 2, result: 'This animation needs a Ninja Emblem.' };
  if (tokensOf(account) < price) return { status: 2, result: "You don't have enough tokens." };
  account.tokens = tokensOf(account) - price;
  purchases(character).animations.push(String(row.id));
  return { status: 1, result: 'ok' };
};

// [character id, session key, animation id] -> worn for its kind.
exports.useAnimation = (args, ctx) => {
  const { character, rest } = session(args, ctx);
  if (!character) return { status: 0, error: 'Invalid session' };
  const row = animationRows(ctx).get(String(rest[0]));
  if (!row || row.na) return { status: 2, result: 'This animation does not exist.' };
  if (!ownsAnimation(character, row)) return { status: 2, result: 'You do not own this animation.' };
  purchases(character).worn = { ...purchases(character).worn, [row.category]: String(row.id) };
  return { status: 1, result: 'ok' };
};

// The character record (lib/characterRecord.js) with what the character bought this run.
exports.withPurchases = (data, character) => {
  if (!character.purchases) return data;
  const bought = character.purchases;
  const inv = { ...data.character_inventory };
  const join = (list, extra) => [...extra, ...String(list || '').split(',').filter(Boolean)].join(',');
  inv.char_hairs = join(inv.char_hairs, bought.hairs.filter((h) => !listHas(inv.char_hairs, h)).map((h) => `${h}:1`));
  const sets = String(inv.char_sets || '').split(',').filter(Boolean);
  for (const [id, n] of Object.entries(bought.sets)) {
    const at = sets.findIndex((e) => e.split(':')[0] === id);
    if (at >= 0) sets[at] = `${id}:${Number(sets[at].split(':')[1] || 0) + n}`;
    else sets.unshift(`${id}:${n}`);
  }
  inv.char_sets = sets.join(',');
  inv.char_animations = join(inv.char_animations, [...bought.animations, ...bought.items.filter((i) => i.startsWith('ani_'))]);
  data.character_inventory = inv;
  if (bought.worn) {
    data.character_sets = { ...data.character_sets, anims: { ...(data.character_sets || {}).anims, ...bought.worn } };
  }
  return data;
};

exports.purchases = purchases;
exports.session = session;
