// The thanksgiving event of the local server on the game data's "thanksgiving2025" record: its four bosses with ten
// hearts of battle energy and eight battle milestones (lib/bossEvent.js), and its event package (`paket`: name,
// [free price, premium price], rewards), sold once a character at the price of the account's type (lib/packages).
'use strict';
const { bossEvent } = require('../lib/bossEvent');
const { sell } = require('../lib/packages');

const feast = bossEvent({ service: 'ThanksGivingEvent2025', record: 'thanksgiving2025', hearts: 10 });

Object.assign(exports, feast.handlers);

// [character id, session key] -> whether the character has bought the package.
exports.getPackage = feast.withCaller('getPackage', (who, s) => ({ status: 1, bought: Boolean(s.packageBought) }));

// [character id, session key] -> the package, once, for the account's price.
exports.buyPackage = feast.withCaller('buyPackage', ({ account, character }, s, ctx) => {
  const pack = feast.settings(ctx).paket;
  if (!pack) return { status: 2, result: 'This package is not available.' };
  if (s.packageBought) return { status: 2, result: 'You have already bought this package.' };
  const price = Number((pack.price || [])[Number(account.account_type || 0) === 0 ? 0 : 1] || 0);
  const refused = sell(ctx, account, character, (pack.rewards || []).map(String), price);
  if (refused) return refused;
  s.packageBought = true;
  return { status: 1 };
});
