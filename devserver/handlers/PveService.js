// The co-op lobby's calls of the local server: "PveService.executeService" with [sub-command, [character id, session
// key, ...]]. Each character's raid energy starts from fixtures/coop.json (its id's row, else "default") and lives
// for the run; the season ranking and rewards come from the same fixture.
'use strict';
const { sessionCharacter } = require('./SystemLogin');

function energyOf(ctx, character) {
  ctx.state.coopEnergy = ctx.state.coopEnergy || {};
  const id = String(character.char_id);
  if (!ctx.state.coopEnergy[id]) {
    const table = (ctx.readFixture('coop.json') || {}).energy || {};
    ctx.state.coopEnergy[id] = { ...(table[id] || table.default || { energy: 0, max_energy: 100 }) };
  }
  return ctx.state.coopEnergy[id];
}
exports.energyOf = energyOf;

const commands = {
  // [character id, session key] -> {status 1, data {energy, max_energy}}
  getData([charId, sessionkey], ctx) {
    const character = sessionCharacter(ctx, charId, sessionkey);
    if (!character) return { status: 0, result: 'Invalid session' };
    const energy = energyOf(ctx, character);
    return { status: 1, data: { energy: energy.energy, max_energy: energy.max_energy } };
  },
  // [character id, session key] -> the season board, the character's rank and score, the seconds left
  getRanking([charId, sessionkey], ctx) {
    const character = sessionCharacter(ctx, charId, sessionkey);
    if (!character) return { status: 0, result: 'Invalid session' };
    const ranking = (ctx.readFixture('coop.json') || {}).ranking || {};
    const players = ranking.players || {};
    const own = players[String(character.char_id)] || players.default || {};
    return { status: 1, rank: own.rank || 0, score: own.score || 0, timeleft: ranking.timeleft, rankingData: ranking.board || [] };
  },
  // [character id, session key] -> the create-room popup's options (fixtures/coop.json "createRoomOptions")
  getCreateRoomOptions([charId, sessionkey], ctx) {
    if (!sessionCharacter(ctx, charId, sessionkey)) return { status: 0, result: 'Invalid session' };
    return { status: 1, ...((ctx.readFixture('coop.json') || {}).createRoomOptions || {}) };
  },
  // [character id, session key] -> {rewards: [reward ids]}
  getRewards([charId, sessionkey], ctx) {
    if (!sessionCharacter(ctx, charId, sessionkey)) return { status: 0, result: 'Invalid session' };
    return (ctx.readFixture('coop.json') || {}).rewards || { rewards: [] };
  },
};

exports.executeService = (args, ctx) => {
  const [command, list] = Array.isArray(args) && args.length === 1 && Array.isArray(args[0]) ? args[0] : args || [];
  const run = commands[command];
  if (!run) return { status: 0, result: `Unknown sub-command ${command}` };
  return run(Array.isArray(list) ? list : [], ctx);
};
