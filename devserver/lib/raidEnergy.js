// The co-op raid energy of the local server: each character's energy and maximum start from fixtures/coop.json (its
// id's row, else "default") and live for the run. "PveService.executeService" reads it and "EnergySystem.executeService"
// buys it back; the purchases are kept with their answers for tests ("DevServer.energyCalls").
'use strict';

function energyOf(ctx, character) {
  ctx.state.coopEnergy = ctx.state.coopEnergy || {};
  const id = String(character.char_id);
  if (!ctx.state.coopEnergy[id]) {
    const table = (ctx.readFixture('coop.json') || {}).energy || {};
    ctx.state.coopEnergy[id] = { ...(table[id] || table.default || { energy: 0, max_energy: 100 }) };
  }
  return ctx.state.coopEnergy[id];
}

// Every purchase call received so far, with its answer.
function energyCalls(ctx) {
  if (!ctx.state.energyCalls) ctx.state.energyCalls = [];
  return ctx.state.energyCalls;
}

module.exports = { energyOf, energyCalls };
