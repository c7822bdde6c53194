// The special deals of the local server (fixtures/special_deals.json): "getDeals" [character id, session key] lists
// them; "buy" [character id, session key, deal id] sells one for its token price, as often as the player pays, and
// answers the ids it granted in the character's gender (lib/packages).
'use strict';
const { session, sell } = require('../lib/packages');

const deals = (ctx) => (ctx.readFixture('special_deals.json') || {}).deals || [];

exports.getDeals = (args, ctx) => {
  const { account, character } = session(args, ctx);
  if (!account || !character) return { status: 0, error: 'Invalid session' };
  return { status: 1, deals: deals(ctx) };
};

exports.buy = (args, ctx) => {
  const { account, character, rest } = session(args, ctx);
  if (!account || !character) return { status: 0, error: 'Invalid session' };
  const deal = deals(ctx).find((d) => String(d.id) === String(rest[0]));
  if (!deal) return { status: 2, result: 'This deal is not on offer.' };
  const refused = sell(ctx, account, character, deal.items, Number(deal.price));
  if (refused) return refused;
  const gender = String((character.summary || {}).character_gender || 0);
  return { status: 1, rewards: deal.items.map((id) => id.replace('%s', gender)) };
};
