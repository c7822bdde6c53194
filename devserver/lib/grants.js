// Rewards the local server grants: a currency entry ("gold_5000", "tokens_20", "tp_", "ss_", "xp_") is added to the
// character's or the account's figure, an item or material id ("material_01:5") to the character's inventory.
'use strict';
const inventory = require('./inventory');

function grant(ctx, account, character, id, qty) {
  const [kind, amount] = [id.split('_')[0], Number(id.split('_')[1])];
  const summary = character.summary || {};
  if (kind === 'gold') summary.character_gold = Number(summary.character_gold || 0) + amount;
  else if (kind === 'tokens') account.tokens = Number(account.tokens || 0) + amount;
  else if (kind === 'tp') summary.character_tp = Number(summary.character_tp || 0) + amount;
  else if (kind === 'ss') summary.character_ss = Number(summary.character_ss || 0) + amount;
  else if (kind === 'xp') summary.character_xp = Number(summary.character_xp || 0) + amount;
  else if (inventory.listOf(id)) inventory.add(ctx, character, id, qty);
}

// One reward entry, "id:count" or a currency "kind_amount".
function grantEntry(ctx, account, character, entry) {
  const [id, count] = String(entry).split(':');
  grant(ctx, account, character, id, count === undefined ? 1 : Number(count));
}

// One reward entry granted to who ({ account, character }) as the client reads it, "%s" standing for the character's
// gender digit; the entry as granted.
function grantFor(ctx, who, entry) {
  const gender = Number((who.character.summary || {}).character_gender) === 1 ? 1 : 0;
  const id = String(entry).replace('%s', String(gender));
  grantEntry(ctx, who.account || {}, who.character, id);
  return id;
}

// The answer of a milestone claimed by who: the milestone's reward ({ id, quantity }, "id:quantity" above one),
// granted.
function claimMilestone(ctx, who, milestone) {
  const quantity = Number(milestone.quantity || 1);
  const id = String(milestone.id);
  return { status: 1, reward: [grantFor(ctx, who, quantity > 1 ? `${id}:${quantity}` : id)] };
}

module.exports = { grant, grantEntry, grantFor, claimMilestone };
