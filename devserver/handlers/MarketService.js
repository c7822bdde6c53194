// The player market of the local server: "MarketService.executeService" with [sub-command, [character id, session
// key, ...]]. The rules (fee, rates, listing limit and time, unlock price, the tradable ids and their price ranges)
// and the opening listings come from fixtures/market.json; market coins, the unlock, the listings and the history
// live in memory for the run. The calls received are kept for tests (DevServer.marketCalls).
'use strict';
const { params, sessionAccount, sessionCharacter } = require('../lib/session');
const inventory = require('../lib/inventory');
const { skillState } = require('../lib/skills');
const { petsOf } = require('../lib/pets');

const KEYS = ['WeaponList', 'SetList', 'BackItemList', 'AccessoryList', 'HairstyleList', 'PetList', 'SkillList'];

function rules(ctx) {
  return ctx.readFixture('market.json') || {};
}

function market(ctx) {
  if (!ctx.state.market) {
    const seed = rules(ctx);
    ctx.state.market = {
      nextTrans: 5001,
      listings: (seed.listings || []).map((l, i) => ({ ...l, transId: `L-${4001 + i}`, owner: null })),
      history: new Map(),
    };
  }
  return ctx.state.market;
}

// The account's market coins and unlock, kept on the account for the run.
function wallet(ctx, account) {
  if (account.market_coins === undefined) account.market_coins = Number(rules(ctx).market_coins || 0);
  return account;
}

const coinsOf = (ctx, account) => Number(wallet(ctx, account).market_coins || 0);
const tokensOf = (account) => Number(account.tokens || 0);

function priceRule(ctx, id) {
  const table = rules(ctx).rules || {};
  return table[id] || table.default;
}

function tradableIds(ctx) {
  return new Set(KEYS.flatMap((key) => (rules(ctx).tradable || {})[key] || []));
}

function ownListings(ctx, account) {
  return market(ctx).listings.filter((l) => l.owner === account.uid);
}

function historyOf(ctx, account) {
  const all = market(ctx).history;
  if (!all.has(account.uid)) all.set(account.uid, [...(rules(ctx).history || [])]);
  return all.get(account.uid);
}

function mainData(ctx, account, extraData = false) {
  const seed = rules(ctx);
  const tradable = {};
  const data = {};
  for (const key of KEYS) {
    tradable[key] = [...((seed.tradable || {})[key] || [])];
    for (const id of tradable[key]) data[id] = priceRule(ctx, id);
  }
  const own = ownListings(ctx, account);
  return {
    status: 1,
    marketCoins: coinsOf(ctx, account),
    totalListings: own.length,
    maxListings: Number(seed.max_listings || 1),
    transactionFeePercent: Number(seed.transaction_fee_percent || 0),
    convertRate: Number(seed.convert_rate || 0),
    tokenConvertRate: Number(seed.token_convert_rate || 0),
    tradableList: tradable,
    tradableListData: data,
    tradesData: own.map((l) => ({ ownerName: l.ownerName, itemPrice: l.itemPrice, secondsLeft: l.secondsLeft, itemId: l.itemId })),
    extraData,
  };
}

function keyOf(id) {
  const kind = String(id).split('_')[0];
  return { wpn: 'WeaponList', set: 'SetList', back: 'BackItemList', accessory: 'AccessoryList', hair: 'HairstyleList',
    pet: 'PetList', skill: 'SkillList' }[kind];
}

function listingsData(ctx, account, extraData = false) {
  const lists = {};
  for (const key of KEYS) lists[key] = [];
  for (const l of market(ctx).listings) {
    const key = keyOf(l.itemId);
    if (key) lists[key].push({ transId: l.transId, itemId: l.itemId, itemPrice: l.itemPrice, ownerName: l.ownerName, secondsLeft: l.secondsLeft });
  }
  return { status: 1, marketCoins: coinsOf(ctx, account), marketListings: lists, extraData };
}

function locked(ctx, account) {
  return !wallet(ctx, account).market_unlocked;
}

function offer(ctx) {
  return { status: 2, result: `Unlock the Market for ${Number(rules(ctx).unlock_price || 0)} tokens?` };
}

const commands = {
  getData(ctx, account, character, rest) {
    if (locked(ctx, account)) return offer(ctx);
    if (rest.length === 1 && rest[0] === true) return { status: 1, marketHistory: historyOf(ctx, account) };
    if (rest.length === 2 && rest[1] === true) return listingsData(ctx, account);
    return mainData(ctx, account);
  },

  createListing(ctx, account, character, [ref, price]) {
    if (locked(ctx, account)) return offer(ctx);
    if (account.mail_verified === false) return mainData(ctx, account, { verified: 0 });
    const text = String(ref || '');
    const [id, petNumber] = text.split('|');
    if (!tradableIds(ctx).has(id)) return { status: 3, result: 'This item can not be traded.' };
    const rule = priceRule(ctx, id);
    const asked = Number(price);
    if (!Number.isInteger(asked) || asked < rule.minimumPrice || asked > rule.maximumPrice) {
      return { status: 3, result: `The price must be between ${rule.minimumPrice} and ${rule.maximumPrice}.` };
    }
    if (ownListings(ctx, account).length >= Number(rules(ctx).max_listings || 1)) {
      return { status: 3, result: 'You have reached the maximum number of listings.' };
    }
    if (id.startsWith('pet_')) {
      const pets = petsOf(ctx, character);
      const at = pets.findIndex((p) => p.pet_swf === id && String(p.pet_id) === String(petNumber));
      if (at < 0) return { status: 3, result: 'You do not own this pet.' };
      pets.splice(at, 1);
    } else if (id.startsWith('skill_')) {
      const state = skillState(ctx, character);
      if (!state.owned.includes(id)) return { status: 3, result: 'You do not own this item.' };
      state.owned = state.owned.filter((s) => s !== id);
    } else {
      if (inventory.count(ctx, character, id) < 1) return { status: 3, result: 'You do not own this item.' };
      inventory.remove(ctx, character, id, 1);
    }
    const listing = { transId: `L-${market(ctx).nextTrans++}`, itemId: id, itemPrice: asked, ownerName: character.summary.character_name,
      secondsLeft: Number(rules(ctx).listing_seconds || 3600), owner: account.uid };
    market(ctx).listings.push(listing);
    return mainData(ctx, account, { removeItem: id.startsWith('pet_') ? '' : id, message: 'Your item is now on the Market.', rewards: [] });
  },

  tradeItem(ctx, account, character, [transId]) {
    if (locked(ctx, account)) return offer(ctx);
    const all = market(ctx).listings;
    const at = all.findIndex((l) => l.transId === String(transId));
    if (at < 0) return { status: 3, result: 'This listing is no longer on the Market.' };
    const listing = all[at];
    if (listing.owner === account.uid) return { status: 3, result: 'You can not buy your own listing.' };
    if (coinsOf(ctx, account) < listing.itemPrice) return { status: 3, result: "You don't have enough Market Coins." };
    account.market_coins = coinsOf(ctx, account) - listing.itemPrice;
    all.splice(at, 1);
    if (listing.itemId.startsWith('skill_')) skillState(ctx, character).owned.unshift(listing.itemId);
    else if (!listing.itemId.startsWith('pet_')) inventory.add(ctx, character, listing.itemId, 1);
    historyOf(ctx, account).unshift({ ownerName: listing.ownerName, itemPrice: String(listing.itemPrice), itemId: listing.itemId,
      transactionId: listing.transId, transactionDate: new Date(0).toISOString().slice(0, 10) });
    return listingsData(ctx, account, { rewards: [listing.itemId], message: 'Purchase complete.' });
  },

  convertMarketCoins(ctx, account, character, [amount]) {
    if (locked(ctx, account)) return offer(ctx);
    const n = Number(amount);
    if (!Number.isInteger(n) || n < 1) return { status: 3, result: 'Please enter a whole number of Market Coins.' };
    if (n > coinsOf(ctx, account)) return { status: 3, result: "You don't have enough Market Coins." };
    const rate = Number(rules(ctx).convert_rate || 0);
    const tokens = Math.floor(n * rate);
    account.market_coins = coinsOf(ctx, account) - n;
    account.tokens = tokensOf(account) + tokens;
    return { status: 1, marketCoins: account.market_coins, convertRate: rate, extraData: { addTokens: tokens } };
  },

  convertTokens(ctx, account, character, [amount]) {
    if (locked(ctx, account)) return offer(ctx);
    const n = Number(amount);
    if (!Number.isInteger(n) || n < 1) return { status: 3, result: 'Please enter a whole number of tokens.' };
    if (n > tokensOf(account)) return { status: 3, result: "You don't have enough tokens." };
    const rate = Number(rules(ctx).token_convert_rate || 0);
    const coins = Math.floor(n * rate);
    account.tokens = tokensOf(account) - n;
    account.market_coins = coinsOf(ctx, account) + coins;
    return { status: 1, marketCoins: account.market_coins, tokenConvertRate: rate, extraData: { addMarketCoins: coins } };
  },

  getMarketPriceChart(ctx, account, character, [itemId]) {
    const id = String(itemId || '');
    if (!tradableIds(ctx).has(id)) return { status: 3, result: 'No prices for this item.' };
    // Ten days of prices drawn from the id, so that an item always shows the same chart.
    let seed = 0;
    for (const c of id) seed = (seed * 31 + c.charCodeAt(0)) % 9973;
    const rule = priceRule(ctx, id);
    const data = [];
    const dateValues = [];
    for (let i = 0; i < 10; i += 1) {
      seed = (seed * 7919 + 13) % 9973;
      data.push(rule.minimumPrice + (seed % (rule.maximumPrice - rule.minimumPrice + 1)));
      dateValues.push(`2026-12-${String(20 + i).padStart(2, '0')}`);
    }
    const max = Math.max(...data);
    const min = Math.min(...data);
    return { status: 1, data, dateValues, minPrice: min, midPrice: Math.round((min + max) / 2), maxPrice: max };
  },

  unlockMarket(ctx, account) {
    if (!locked(ctx, account)) return { status: 1, extraData: false };
    const price = Number(rules(ctx).unlock_price || 0);
    if (tokensOf(account) < price) return { status: 3, result: "You don't have enough tokens." };
    account.tokens = tokensOf(account) - price;
    account.market_unlocked = true;
    return { status: 1, extraData: { reduceTokens: price } };
  },
};

exports.executeService = (args, ctx) => {
  const list = params(args);
  if (!ctx.state.marketCalls) ctx.state.marketCalls = [];
  ctx.state.marketCalls.push(list);
  const run = commands[list[0]];
  if (!run) return { status: 0, error: `Unknown sub-command ${list[0]}` };
  const [charId, sessionkey, ...rest] = Array.isArray(list[1]) ? list[1] : [];
  const account = sessionAccount(ctx, sessionkey);
  const character = sessionCharacter(ctx, charId, sessionkey);
  if (!account || !character) return { status: 0, error: 'Invalid session' };
  return run(ctx, account, character, rest);
};
