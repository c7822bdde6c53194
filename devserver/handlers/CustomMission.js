// Community missions of the local server: the list the mission board merges into its grade lists
// (devserver/fixtures/missions.json, "custom").
'use strict';
const { params, sessionCharacter } = require('../lib/session');

// [character id, session key] -> the custom missions by group.
exports.listMissions = (args, ctx) => {
  const [charId, sessionkey] = params(args);
  if (!sessionCharacter(ctx, charId, sessionkey)) return { status: 0, error: 'Invalid session' };
  return { status: 1, missions: (ctx.readFixture('missions.json') || {}).custom || {} };
};

// --- running a custom mission (fixtures/custom_missions.json) ----------------------------------------------------
const crypto = require('crypto');

function runs(ctx) {
  if (!ctx.state.customRuns) ctx.state.customRuns = new Map();
  return ctx.state.customRuns;
}

function missionOf(ctx, missionId) {
  const missions = ctx.readFixture('custom_missions.json') || {};
  return Object.prototype.hasOwnProperty.call(missions, missionId) && missionId !== '_comment' ? missions[missionId] : undefined;
}

function caller(ctx, args) {
  const [charId, sessionkey, missionId, ...rest] = params(args);
  return { character: sessionCharacter(ctx, charId, sessionkey), missionId: String(missionId), rest };
}

// [character id, session key, mission id] -> the mission record without its reward.
exports.getData = (args, ctx) => {
  const { character, missionId } = caller(ctx, args);
  if (!character) return { status: 0, error: 'Invalid session' };
  const mission = missionOf(ctx, missionId);
  if (!mission) return { status: 0, result: 'This mission is not available.' };
  const { reward, mid_dialogue: _mid, ...shown } = mission;
  return { status: 1, mission: shown };
};

// [character id, session key, mission id, battle index] -> a token for that battle.
exports.startBattle = (args, ctx) => {
  const { character, missionId, rest } = caller(ctx, args);
  if (!character) return { status: 0, error: 'Invalid session' };
  const mission = missionOf(ctx, missionId);
  const index = Number(rest[0]);
  if (!mission || !Number.isInteger(index) || index < 0 || index >= mission.battles.length)
    return { status: 0, result: 'This battle is not available.' };
  const token = crypto.randomBytes(8).toString('hex');
  runs(ctx).set(`${character.char_id}:${missionId}`, { index, token });
  return { status: 1, token };
};

// [character id, session key, mission id, battle index, token] -> the next battle, or the reward after the last.
exports.finishBattle = (args, ctx) => {
  const { character, missionId, rest } = caller(ctx, args);
  if (!character) return { status: 0, error: 'Invalid session' };
  const mission = missionOf(ctx, missionId);
  const run = runs(ctx).get(`${character.char_id}:${missionId}`);
  const index = Number(rest[0]);
  if (!mission || !run || run.index !== index || run.token !== String(rest[1]))
    return { status: 0, result: 'This battle was not started.' };
  runs(ctx).delete(`${character.char_id}:${missionId}`);
  if (index + 1 < mission.battles.length)
    return { status: 1, has_next: true, next_battle_index: index + 1, mid_dialogue: mission.mid_dialogue || [] };
  const reward = mission.reward || {};
  return { status: 1, has_next: false, xp: reward.xp || 0, gold: reward.gold || 0, tp: reward.tp || 0, ss: reward.ss || 0,
           level_up: false };
};

// --- community missions (fixtures/custom_missions.json, the entries with a qarv_id) ------------------------------
// [character id, session key, custom mission id] -> the reward of the community mission, once a day a character.
exports.finishQarv = (args, ctx) => {
  const { character, missionId } = caller(ctx, args);
  if (!character) return { status: 0, error: 'Invalid session' };
  const mission = missionOf(ctx, missionId);
  if (!mission || !mission.qarv_id) return { status: 2, result: 'This mission is not available.' };
  if (!ctx.state.qarvClaims) ctx.state.qarvClaims = new Set();
  const claim = `${character.char_id}:${missionId}`;
  if (ctx.state.qarvClaims.has(claim)) return { status: 2, result: 'You already claimed this mission\'s reward today.' };
  ctx.state.qarvClaims.add(claim);
  const reward = mission.reward || {};
  return { status: 1, xp: reward.xp || 0, gold: reward.gold || 0, tp: reward.tp || 0, ss: reward.ss || 0, level_up: false };
};
