// The battle codes of the local server's started battles, one a character: "BattleSystem.startMission" and the friend
// battle keep the code they answered, and the finish (lib/finish.js) takes it back, once.
'use strict';

function codes(ctx) {
  if (!ctx.state.battleCodes) ctx.state.battleCodes = new Map();
  return ctx.state.battleCodes;
}

// The character's started battle ({ code, missionId }), or undefined.
const battleCodeOf = (ctx, charId) => codes(ctx).get(String(charId));
const rememberBattle = (ctx, charId, code, missionId) => codes(ctx).set(String(charId), { code, missionId });
// A battle code serves one finish.
const forgetBattle = (ctx, charId) => codes(ctx).delete(String(charId));

module.exports = { battleCodeOf, rememberBattle, forgetBattle };
