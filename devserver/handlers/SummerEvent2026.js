// The Summer 2026 event of the local server on the game data's "summer2026" record: its three bosses with eight
// hearts of battle energy and eight battle milestones (lib/bossEvent.js), its training chain (a tier bought replaces
// the one before it, at the account's price), its lantern minigame (lib/minigame.js), whose finish carries the
// deployment's result digest of char_id_score_lanterns_bestCombo_code, and its gacha machine (lib/gacha.js).
'use strict';
const { bossEvent } = require('../lib/bossEvent');
const { eventMachine } = require('../lib/gacha');
const { resultDigest } = require('../lib/digest');
const { minigame } = require('../lib/minigame');
const { skillState } = require('../lib/skills');

const summer = bossEvent({ service: 'SummerEvent2026', record: 'summer2026', hearts: 8 });

Object.assign(exports, summer.handlers);
Object.assign(exports, eventMachine('SummerEvent2026', 'summer2026'));
Object.assign(exports, minigame({
  service: 'SummerEvent2026',
  record: 'summer2026',
  finish: ['charId', 'session', 'score', 'lanterns', 'combo', 'digest', 'code'],
  digest: ({ charId, score, lanterns, combo, code }) => resultDigest(`${charId}_${score}_${lanterns}_${combo}_${code}`),
}));

// [character id, session key, training row] -> the row's skill, at the account's price, in the place of the row
// before it.
exports.buySkill = summer.withCaller('buySkill', ({ account, character, rest }, s, ctx) => {
  const rows = summer.settings(ctx).training || [];
  const row = Number(rest[0]);
  if (!Number.isInteger(row) || !rows[row]) return { status: 2, result: 'No such skill.' };
  const skills = skillState(ctx, character);
  if (skills.owned.includes(String(rows[row].id))) return { status: 2, result: 'You already own this skill.' };
  const price = Number((rows[row].price || [])[Number(account.account_type) === 0 ? 0 : 1] || 0);
  if (Number(account.tokens || 0) < price) return { status: 2, result: 'You do not have enough tokens.' };
  account.tokens = Number(account.tokens) - price;
  skills.owned.push(String(rows[row].id));
  if (row > 0) skills.owned = skills.owned.filter((id) => id !== String(rows[row - 1].id));
  return { status: 1 };
});
