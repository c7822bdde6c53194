// Battle starts of the local server. "startMission" answers a battle code, a text of ten characters, for a mission
// whose start digest matches its enemy lists and agility; anything else is refused with a record, as the game
// server refuses. The code is kept per character for the battle's finish.
'use strict';
const crypto = require('crypto');
const { resultDigest } = require('../lib/digest');
const { params, sessionCharacter } = require('./SystemLogin');

function codes(ctx) {
  if (!ctx.state.battleCodes) ctx.state.battleCodes = new Map();
  return ctx.state.battleCodes;
}

// [character id, mission id, enemy ids, enemy stats, agility, digest, session key] -> the battle code.
exports.startMission = (args, ctx) => {
  const [charId, missionId, enemyIds, enemyStats, agility, digest, sessionkey] = params(args);
  const character = sessionCharacter(ctx, charId, sessionkey);
  if (!character) return { status: 0, error: 'Invalid session' };
  const expected = resultDigest(`${enemyIds}${enemyStats}${agility}`);
  if (String(digest) !== expected || !String(missionId).startsWith('msn_')) {
    return { status: 2, result: 'Invalid mission data' };
  }
  const code = crypto.randomBytes(5).toString('hex');
  codes(ctx).set(String(character.char_id), { code, missionId: String(missionId) });
  return code;
};

exports.battleCodeOf = (ctx, charId) => codes(ctx).get(String(charId));
// A battle started by another service (the friend battle) keeps its code the same way.
exports.rememberBattle = (ctx, charId, code, missionId) => codes(ctx).set(String(charId), { code, missionId });
// A battle code serves one finish.
exports.forgetBattle = (ctx, charId) => codes(ctx).delete(String(charId));
