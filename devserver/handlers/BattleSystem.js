// Battle starts of the local server and the grade-S board's energy. "startMission" answers a battle code, a text of ten characters, for a mission
// whose start digest matches its enemy lists and agility; anything else is refused with a record, as the game
// server refuses. The code is kept per character for the battle's finish (lib/battleCodes.js).
'use strict';
const crypto = require('crypto');
const { resultDigest } = require('../lib/digest');
const { params, sessionAccount, sessionCharacter } = require('../lib/session');
const inventory = require('../lib/inventory');
const { battleCodeOf, rememberBattle, forgetBattle } = require('../lib/battleCodes');
const { grant, missionRewards, missionRow } = require('../lib/finish');

// [character id, mission id, enemy ids, enemy stats, agility, digest, session key, grade-S stage when one] -> the
// battle code. A grade-S stage must be unlocked and takes its energy; without enough the start is refused.
exports.startMission = (args, ctx) => {
  const [charId, missionId, enemyIds, enemyStats, agility, digest, sessionkey, gradeS] = params(args);
  const character = sessionCharacter(ctx, charId, sessionkey);
  if (!character) return { status: 0, error: 'Invalid session' };
  const expected = resultDigest(`${enemyIds}${enemyStats}${agility}`);
  if (String(digest) !== expected || !String(missionId).startsWith('msn_')) {
    return { status: 2, result: 'Invalid mission data' };
  }
  if (gradeS !== undefined && gradeS !== null) {
    const refused = spendStageEnergy(ctx, character, Number(gradeS));
    if (refused) return refused;
  }
  const code = crypto.randomBytes(5).toString('hex');
  rememberBattle(ctx, character.char_id, code, String(missionId));
  return code;
};

// --- the sage scroll minigame of a mission without enemies ----------------------------------------------------
// [character id, session key, mission id] -> { status 1, code } for a mission of the game data that lists no enemies
// and that the character's level reaches; the code is kept for the minigame's finish.
exports.startSageScrollMiniGame = (args, ctx) => {
  const [charId, sessionkey, missionId] = params(args);
  const character = sessionCharacter(ctx, charId, sessionkey);
  if (!character) return { status: 0, error: 'Invalid session' };
  const row = missionRow(ctx, String(missionId));
  if (!row || (Array.isArray(row.enemies) && row.enemies.length > 0)) {
    return { status: 2, result: 'This mission has no minigame' };
  }
  const level = Number((character.summary || {}).character_level || 0);
  if (Number(row.level || 0) > level) return { status: 2, result: 'Level too low!' };
  const code = crypto.randomBytes(5).toString('hex');
  rememberBattle(ctx, character.char_id, code, String(missionId));
  return { status: 1, code };
};

// [character id, session key, code] -> the mission's rewards, as a won mission's finish answers them, for the code of
// the character's started minigame; the code serves one finish.
exports.finishSageScrollMiniGame = (args, ctx) => {
  const [charId, sessionkey, code] = params(args);
  const character = sessionCharacter(ctx, charId, sessionkey);
  if (!character) return { status: 0, error: 'Invalid session' };
  const started = battleCodeOf(ctx, character.char_id);
  if (!started || started.code !== String(code) || !missionRow(ctx, started.missionId)) {
    return { status: 2, result: 'This minigame was not started' };
  }
  forgetBattle(ctx, character.char_id);
  return grant(character, missionRewards(ctx, started.missionId));
};

// --- the grade-S board: <fixtures>/mission_s.json ---------------------------------------------------------------
// Each character's unlocked stages and energy start from the fixture's board row of its id (or "default"); its
// refill items are owned materials, given once from that row when the board is first asked for.
function gradeSTable(ctx) {
  return ctx.readFixture('mission_s.json') || {};
}

function gradeSState(ctx, character) {
  if (!ctx.state.gradeS) ctx.state.gradeS = new Map();
  const key = String(character.char_id);
  if (!ctx.state.gradeS.has(key)) {
    const rows = gradeSTable(ctx).board || {};
    const row = rows[key] || rows.default || { stage: 1, energy: 0, max_energy: 100, materials: {} };
    for (const [id, n] of Object.entries(row.materials || {})) if (Number(n) > 0) inventory.add(ctx, character, id, Number(n));
    ctx.state.gradeS.set(key, { stage: Number(row.stage), energy: Number(row.energy), max: Number(row.max_energy) });
  }
  return ctx.state.gradeS.get(key);
}

const RAMEN = ['material_899', 'material_900'];
const ramenOwned = (ctx, character) => Object.fromEntries(RAMEN.map((id) => [id, inventory.count(ctx, character, id)]));

function spendStageEnergy(ctx, character, stage) {
  const state = gradeSState(ctx, character);
  const usage = gradeSTable(ctx).energy_usage || [];
  if (!Number.isInteger(stage) || stage < 1 || stage > state.stage) return { status: 2, result: 'This stage is locked' };
  const cost = Number(usage[stage - 1] || 0);
  if (state.energy < cost) return { status: 2, result: 'Not enough energy' };
  state.energy -= cost;
  return null;
}

// [character id, session key] -> the unlocked stages, the energy and the refill items owned.
exports.getMissionSData = (args, ctx) => {
  const [charId, sessionkey] = params(args);
  const character = sessionCharacter(ctx, charId, sessionkey);
  if (!character) return { status: 0, error: 'Invalid session' };
  const state = gradeSState(ctx, character);
  return { status: 1, stage: state.stage, energy: state.energy, max_energy: state.max, materials: ramenOwned(ctx, character) };
};

// [character id, session key, item id] -> one refill item used: the small one gives its energy, the full one fills.
exports.refillRamenMissionS = (args, ctx) => {
  const [charId, sessionkey, itemId] = params(args);
  const character = sessionCharacter(ctx, charId, sessionkey);
  if (!character) return { status: 0, error: 'Invalid session' };
  const id = String(itemId);
  if (!RAMEN.includes(id)) return { status: 2, result: 'Unknown item' };
  const state = gradeSState(ctx, character);
  if (inventory.count(ctx, character, id) < 1) return { status: 2, result: 'You do not own this item' };
  if (state.energy >= state.max) return { status: 2, result: 'Your energy is already full' };
  const restores = (gradeSTable(ctx).refills || {})[id];
  state.energy = restores === 'full' ? state.max : Math.min(state.max, state.energy + Number(restores || 0));
  inventory.remove(ctx, character, id, 1);
  return { status: 1, energy: state.energy, materials: ramenOwned(ctx, character), result: 'Energy restored!' };
};

// [character id, session key, item id, amount] -> the refill items bought with the account's tokens.
exports.buyRamenMissionS = (args, ctx) => {
  const [charId, sessionkey, itemId, amount] = params(args);
  const character = sessionCharacter(ctx, charId, sessionkey);
  const account = sessionAccount(ctx, sessionkey);
  if (!character || !account) return { status: 0, error: 'Invalid session' };
  const id = String(itemId);
  const n = Number(amount);
  const price = Number((gradeSTable(ctx).prices || {})[id]);
  if (!RAMEN.includes(id) || !Number.isInteger(n) || n < 1 || !price) return { status: 2, result: 'Invalid purchase' };
  gradeSState(ctx, character);
  if (Number(account.tokens || 0) < price * n) return { status: 2, result: 'Not enough tokens' };
  account.tokens = Number(account.tokens || 0) - price * n;
  inventory.add(ctx, character, id, n);
  return { status: 1, materials: ramenOwned(ctx, character) };
};
