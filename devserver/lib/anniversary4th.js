// The fourth anniversary of the local server (fixtures/anniversary_4th.json): its figures, and the won battles whose
// codes it started, which reach it through the engine's "AnniversaryEvent2026" finish calls. The event's own calls
// are handlers/AnniversaryService.js.
'use strict';

// The boss index of the global team's battles.
const GLOBAL = 5;

const settings = (ctx) => ctx.readFixture('anniversary_4th.json') || {};

// A won battle's finish whose code this event started: one kill of its boss and the event's points, and the row
// that pays it (the boss's entry of `bosses`, or `global_pay` for the global team; its gold, xp and rewards as
// lib/bossRewards.js reads them). Null for a code it did not start.
function finishedBattle(ctx, character, code, special) {
  const state = character.anniversary4th;
  if (!state || !state.battle || state.battle.code !== String(code)) return null;
  if ((state.battle.boss === GLOBAL) !== Boolean(special)) return null;
  const s = settings(ctx);
  const boss = state.battle.boss;
  state.kills[boss] += 1;
  state.points += Number(s.points_per_win || 0);
  state.battle = null;
  const row = boss === GLOBAL ? s.global_pay : (Array.isArray(s.bosses) ? s.bosses : [])[boss];
  return row && typeof row === 'object' ? row : {};
}

module.exports = { GLOBAL, settings, finishedBattle };
