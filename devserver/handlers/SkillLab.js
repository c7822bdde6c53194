// The skill test lab's two reads: the effect catalogue the engine knows (<fixtures>/skill_lab.json, `effects`: each
// { key, name, group, desc, duration, amount, calc_type }, the three flags telling which row fields the effect uses)
// and, for a talent or senjutsu skill, how each of its effect rows' amount runs over the ten levels of the game-data
// files this server serves. Only a staff account (type 99) of a live session reads either.
'use strict';
const { params, sessionAccount, sessionCharacter } = require('../lib/session');
const { gameDataFile } = require('../lib/skills');

const LEVELS = 10;

// The refusal of a call that is not a staff account's of a live session, else null.
function refusal(ctx, charId, sessionkey) {
  const account = sessionAccount(ctx, sessionkey);
  if (!account || !sessionCharacter(ctx, charId, sessionkey)) return { status: 0, error: 'Invalid session' };
  if (Number(account.account_type) !== 99) return { status: 2, result: 'Staff only.' };
  return null;
}

// The level rows of a skill in a level file ("talents", "senjutsu"), by level; empty when the file lacks the skill.
function levelRows(ctx, file, skillId) {
  const doc = gameDataFile(ctx, file);
  const rows = Array.isArray(doc) ? doc : [];
  const byLevel = new Map();
  for (const row of rows) {
    const id = String((row && row.id) || '');
    const cut = id.lastIndexOf(':');
    if (cut < 0 || id.slice(0, cut) !== skillId) continue;
    const level = Number(id.slice(cut + 1));
    if (Number.isInteger(level) && level >= 1 && level <= LEVELS) byLevel.set(level, row);
  }
  return byLevel;
}

// How one row's amount runs over the levels: the same at each ("flat"), by one step ("linear"), otherwise ("curve");
// "manual" when a level lacks the row or its amount is no number. l1 and l10 are the amounts at levels 1 and 10 (0
// where the row is missing there).
function seriesOf(byLevel, index) {
  const amounts = [];
  for (let level = 1; level <= LEVELS; level++) {
    const row = byLevel.get(level);
    const effect = row && Array.isArray(row.effects) ? row.effects[index] : undefined;
    amounts.push(effect ? Number(effect.amount === undefined ? 0 : effect.amount) : NaN);
  }
  let mode = 'manual';
  if (amounts.every((a) => Number.isFinite(a))) {
    const step = amounts[1] - amounts[0];
    if (step === 0 && amounts.every((a) => a === amounts[0])) mode = 'flat';
    else if (amounts.every((a, i) => i === 0 || a - amounts[i - 1] === step)) mode = 'linear';
    else mode = 'curve';
  }
  const at = (a) => (Number.isFinite(a) ? a : 0);
  return { mode, l1: at(amounts[0]), l10: at(amounts[LEVELS - 1]) };
}

// [character id, session key] -> the effect catalogue.
exports.getEffectCatalog = (args, ctx) => {
  const [charId, sessionkey] = params(args);
  const refused = refusal(ctx, charId, sessionkey);
  if (refused) return refused;
  const table = ctx.readFixture('skill_lab.json') || {};
  return { status: 1, effects: Array.isArray(table.effects) ? table.effects : [] };
};

// [character id, session key, skill id] -> one amount series per effect row of the skill's talent (else senjutsu)
// level rows, by row index; none for a skill in neither file.
exports.getLeveledEffects = (args, ctx) => {
  const [charId, sessionkey, skillId] = params(args);
  const refused = refusal(ctx, charId, sessionkey);
  if (refused) return refused;
  const id = String(skillId || '');
  if (!id) return { status: 2, result: 'No skill.' };
  let byLevel = levelRows(ctx, 'talents', id);
  if (!byLevel.size) byLevel = levelRows(ctx, 'senjutsu', id);
  let rows = 0;
  for (const row of byLevel.values()) rows = Math.max(rows, Array.isArray(row.effects) ? row.effects.length : 0);
  const series = [];
  for (let i = 0; i < rows; i++) series.push(seriesOf(byLevel, i));
  return { status: 1, skill_id: id, series };
};
