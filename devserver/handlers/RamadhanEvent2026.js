// The Ramadhan package of the local server: the game data's "ramadhan2026" entry names the package (`paket`: name,
// [free price, premium price], rewards). "getPackage" [character id, session key] says whether the character has
// bought it; "buyItem" sells it once, at the price of the account's type (lib/packages).
'use strict';
const { session, sell } = require('../lib/packages');
const { setting } = require('../lib/skills');

function paket(ctx) {
  const entry = setting(ctx, 'ramadhan2026');
  return entry && entry.paket;
}

exports.getPackage = (args, ctx) => {
  const { account, character } = session(args, ctx);
  if (!account || !character) return { status: 0, error: 'Invalid session' };
  return { status: 1, package_bought: Boolean(character.ramadhan2026_bought) };
};

exports.buyItem = (args, ctx) => {
  const { account, character } = session(args, ctx);
  if (!account || !character) return { status: 0, error: 'Invalid session' };
  const pack = paket(ctx);
  if (!pack) return { status: 2, result: 'This package is not available.' };
  if (character.ramadhan2026_bought) return { status: 2, result: 'You have already bought this package.' };
  const price = Number(pack.price[Number(account.account_type || 0) === 0 ? 0 : 1]);
  const refused = sell(ctx, account, character, pack.rewards, price);
  if (refused) return refused;
  character.ramadhan2026_bought = true;
  return { status: 1 };
};
