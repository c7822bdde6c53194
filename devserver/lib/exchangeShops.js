// The exchange shops of the local server (fixtures/exchange_shops.json): the friendship shop spends a character's
// Friendship Kunai (its material_1002, counted from the account fixture's inventory at the first use), the referral
// shop the account's referral credits (`referral_credits`). The list sends the entries (the referral shop also the
// credits); a purchase [character id, session key, entry id] takes the price, grants the item and answers the reward
// and the balance left.
'use strict';
const { session } = require('./packages');
const { grantEntry } = require('./grants');

function kunaiOf(character) {
  if (character.kunai === undefined) {
    const materials = String((character.inventory || {}).char_materials || '').split(',');
    const entry = materials.find((m) => m.startsWith('material_1002:'));
    character.kunai = entry ? Number(entry.split(':')[1]) : 0;
  }
  return character.kunai;
}

function shop(kind) {
  const entries = (ctx) => (ctx.readFixture('exchange_shops.json') || {})[kind] || [];
  const referral = kind === 'referral';
  const balance = (account, character) => (referral ? Number(account.referral_credits || 0) : kunaiOf(character));
  const setBalance = (account, character, value) => {
    if (referral) account.referral_credits = value;
    else character.kunai = value;
  };
  const answer = (account, character) => (referral ? { credits: balance(account, character) } : { kunai: balance(account, character) });
  return {
    list: (args, ctx) => {
      const { account, character } = session(args, ctx);
      if (!account || !character) return { status: 0, error: 'Invalid session' };
      return { status: 1, items: entries(ctx), ...(referral ? answer(account, character) : {}) };
    },
    buy: (args, ctx) => {
      const { account, character, rest } = session(args, ctx);
      if (!account || !character) return { status: 0, error: 'Invalid session' };
      const entry = entries(ctx).find((e) => Number(e.id) === Number(rest[0]));
      if (!entry) return { status: 2, result: 'This reward is not in the shop.' };
      const left = balance(account, character) - Number(entry.price);
      if (left < 0) return { status: 2, result: referral ? "You don't have enough referral credits." : "You don't have enough Friendship Kunai." };
      setBalance(account, character, left);
      grantEntry(ctx, account, character, entry.item);
      return { status: 1, reward: [entry.item], ...answer(account, character) };
    },
  };
}

module.exports = { shop };
