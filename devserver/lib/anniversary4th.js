// The fourth anniversary of the local server (fixtures/anniversary_4th.json): its figures, and the won battles whose
// codes it started, which reach it through the engine's "AnniversaryEvent2026" finish calls. The event's own calls
// are handlers/AnniversaryService.js.
'use strict';

// The boss index of the global team's battles.
const GLOBAL = 5;

const settings = (ctx) => ctx.readFixture('anniversary_4th.json') || {};

// A won battle's finish whose code this event started: one kill of its boss and the event's points. False for a code
// it did not start.
function finishedBattle(ctx, character, code, special) {
  const state = character.anniversary4th;
  if (!state || !state.battle || state.battle.code !== String(code)) return false;
  if ((state.battle.boss === GLOBAL) !== Boolean(special)) return false;
  state.kills[state.battle.boss] += 1;
  state.points += Number(settings(ctx).points_per_win || 0);
  state.battle = null;
  return true;
}

module.exports = { GLOBAL, settings, finishedBattle };
