// The chained offer stores of the local server (fixtures/chained_stores.json, one record per service): each
// character has a current draw (a refresh takes the next one of the fixture's, for the refresh cost) and the ids it
// bought this run. "getPackageData" sends the draw, "buyPackage" [character id, session key, id] sells an offer of it
// at the price of the account's type once (lib/packages), "getAllPackagesList" lists every package with the bought
// ones owned.
'use strict';
const { session, sell } = require('./packages');

function store(service) {
  const record = (ctx) => (ctx.readFixture('chained_stores.json') || {})[service] || { draws: [[]], packages: [] };
  const state = (character) => {
    character.chained_stores = character.chained_stores || {};
    character.chained_stores[service] = character.chained_stores[service] || { draw: 0, bought: [] };
    return character.chained_stores[service];
  };
  const draw = (ctx, character) => {
    const r = record(ctx);
    return r.draws[state(character).draw % r.draws.length] || [];
  };
  const guarded = (handler) => (args, ctx) => {
    const who = session(args, ctx);
    if (!who.account || !who.character) return { status: 0, error: 'Invalid session' };
    return handler(who, ctx);
  };
  return {
    getPackageData: guarded(({ character }, ctx) => {
      const r = record(ctx);
      return { status: 1, end_time: r.end_time, discounts: r.discounts, refresh_cost: r.refresh_cost,
        refresh_count: r.refresh_count, items: draw(ctx, character) };
    }),
    buyPackage: guarded(({ account, character, rest }, ctx) => {
      const id = String(rest[0] || '');
      const offer = draw(ctx, character).find((o) => o.code === id);
      if (!offer) return { status: 2, result: 'This offer is not in the store.' };
      if (state(character).bought.includes(id)) return { status: 2, result: 'You have bought this offer already.' };
      const price = Number(offer.prices[Number(account.account_type || 0) >= 1 ? 1 : 0]);
      const refused = sell(ctx, account, character, [id], price);
      if (refused) return refused;
      state(character).bought.push(id);
      return { status: 1 };
    }),
    getAllPackagesList: guarded(({ character }, ctx) => ({ status: 1,
      packages: record(ctx).packages.map((id) => ({ advanced_skill: id, owned: state(character).bought.includes(id) })) })),
    refreshPackage: guarded(({ account, character }, ctx) => {
      const cost = Number(record(ctx).refresh_cost || 0);
      if (Number(account.tokens || 0) < cost) return { status: 2, result: "You don't have enough tokens." };
      account.tokens = Number(account.tokens || 0) - cost;
      state(character).draw += 1;
      return { status: 1 };
    }),
  };
}

module.exports = { store };
