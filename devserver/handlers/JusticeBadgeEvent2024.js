// The justice badge exchange of the local server: a character's badges are its material_2110 in the inventory; the
// four rows are the game data's "justice_badge" record. "getEventData" answers the badges, the event's end and the XP
// the first row gives now (its percent of 1000 XP a level); "exchange" [character id, session key, price] spends the
// row of that price, grants its reward and answers the rewards, the badges left, the level and XP. What each call
// received is kept for DevServer.eventCalls.
'use strict';
const inventory = require('../lib/inventory');
const { grantEntry } = require('../lib/grants');
const { session } = require('../lib/packages');
const { setting } = require('../lib/skills');
const { received } = require('../lib/eventCalls');

const BADGE = 'material_2110';
const END = '2027-01-31 23:59';

function rows(ctx) {
  const list = (setting(ctx, 'justice_badge') || {}).rewards;
  return Array.isArray(list) ? list : [];
}

function xpPreview(ctx, character) {
  const xpRow = rows(ctx).find((r) => String(r.id).startsWith('xp_'));
  const percent = xpRow ? Number(String(xpRow.id).split('_')[1]) : 0;
  const level = Number((character.summary || {}).character_level || 1);
  return Math.floor((level * 1000 * percent) / 100);
}

exports.getEventData = (args, ctx) => {
  const { account, character } = session(args, ctx);
  if (!account || !character) return { status: 0, error: 'Invalid session' };
  return { status: 1, materials: inventory.count(ctx, character, BADGE), end: END, xp_preview: xpPreview(ctx, character) };
};

exports.exchange = (args, ctx) => {
  const { account, character, rest } = session(args, ctx);
  const note = (answer) => {
    received(ctx).push({ call: 'JusticeBadgeEvent2024.exchange', args: rest, answer });
    return answer;
  };
  if (!account || !character) return note({ status: 0, error: 'Invalid session' });
  const price = Number(rest[0]);
  const row = rows(ctx).find((r) => Number(r.requirement) === price);
  if (!row) return note({ status: 2, result: 'This exchange does not exist.' });
  if (inventory.count(ctx, character, BADGE) < price) return note({ status: 2, result: "You don't have enough Justice Badges." });
  inventory.remove(ctx, character, BADGE, price);
  const summary = (character.summary = character.summary || {});
  let reward = String(row.id);
  if (reward.startsWith('xp_')) {
    reward = `xp_${xpPreview(ctx, character)}`;
    summary.character_xp = Number(summary.character_xp || 0) + xpPreview(ctx, character);
  } else {
    grantEntry(ctx, account, character, reward);
  }
  return note({
    status: 1, rewards: [reward], materials: inventory.count(ctx, character, BADGE), xp_preview: xpPreview(ctx, character),
    level_up: false, level: Number(summary.character_level || 1), xp: Number(summary.character_xp || 0),
  });
};
