// The co-op lobby's calls of the local server: "PveService.executeService" with [sub-command, [character id, session
// key, ...]]. Each character's raid energy is lib/raidEnergy.js's; the season ranking and rewards come from
// fixtures/coop.json.
'use strict';
const { params, sessionCharacter } = require('../lib/session');
const finish = require('../lib/finish');
const { energyOf } = require('../lib/raidEnergy');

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

// A won raid's finish: [character id, session key, boss index, difficulty, host, turns] -> the difficulty's XP, gold
// and items (fixtures/coop.json "finish", else its "default") and the raid's season score: the difficulty's base
// score, 5 for each turn under 30, and 10 % of that for each teammate of the raid the co-op channel started; the
// character's season score (from the ranking's row) grows by it. Kept with the battle finish calls (DevServer.finishCalls).
exports.finishPveBattle = (args, ctx) => {
  const [charId, sessionkey, bossId, fightMode, isHost, turnCount] = params(args);
  const record = { call: 'PveService.finishPveBattle', args: [charId, bossId, fightMode, isHost, turnCount] };
  finish.received(ctx).push(record);
  const character = sessionCharacter(ctx, charId, sessionkey);
  if (!character) return (record.answer = { status: 0, result: 'Invalid session' });
  const table = (ctx.readFixture('coop.json') || {}).finish || {};
  const row = table[String(fightMode)] || table.default || { xp: 0, gold: 0, items: [], score: 0 };
  const party = ((ctx.state.coopParties || {})[String(character.char_id)] || 1);
  const base = Number(row.score || 0);
  const turnBonus = 5 * Math.max(0, 30 - Number(turnCount || 0));
  const partyPct = 10 * (party - 1);
  const partyBonus = Math.floor(((base + turnBonus) * partyPct) / 100);
  const finalScore = base + turnBonus + partyBonus;
  ctx.state.coopScores = ctx.state.coopScores || {};
  const id = String(character.char_id);
  if (ctx.state.coopScores[id] === undefined) {
    const players = ((ctx.readFixture('coop.json') || {}).ranking || {}).players || {};
    ctx.state.coopScores[id] = Number((players[id] || players.default || {}).score || 0);
  }
  ctx.state.coopScores[id] += finalScore;
  record.answer = {
    ...finish.grant(character, row),
    score_total: ctx.state.coopScores[id],
    score: {
      base_score: base, turn_bonus: turnBonus, party_bonus: partyBonus, party_pct: partyPct, party_size: party,
      final_score: finalScore,
    },
  };
  return record.answer;
};

exports.executeService = (args, ctx) => {
  const [command, list] = Array.isArray(args) && args.length === 1 && Array.isArray(args[0]) ? args[0] : args || [];
  const run = commands[command];
  if (!run) return { status: 0, result: `Unknown sub-command ${command}` };
  return run(Array.isArray(list) ? list : [], ctx);
};
