// The clan and crew web services as an echo: every request under "/clan" or "/crew" is answered with what the
// server received, so tests can check the request as it arrived. The reply holds
//   method, url (the request target as sent), path (as the router read it, dot segments resolved),
//   headers (name, value pairs in the order sent), body (the raw text),
// and for "/auth/login" also an access_token made from the body's char_id.
//
// The manual clan attack that the clan service plays (fixtures/clan_battle.json) rides on the echo: the start of a
// manual attack adds the battle's start record, "/clan/battle/manual/turn" answers the turn the body's turnSeq
// names (a turn the fixture lacks is refused with an errorMessage), and the finish adds the claim's result.
'use strict';

function manualBattle(ctx, path, body) {
  const battle = (ctx && ctx.readFixture('clan_battle.json')) || {};
  if (/^\/clan\/battle\/manual\/start\//.test(path)) return battle.start || {};
  if (path === '/clan/battle/manual/finish') return battle.claim || {};
  if (path !== '/clan/battle/manual/turn') return {};
  let turnSeq;
  try {
    turnSeq = JSON.parse(body).turnSeq;
  } catch {
    return { errorMessage: 'bad turn body' };
  }
  const turn = (battle.turns || {})[String(turnSeq)];
  return turn || { errorMessage: `No turn ${turnSeq} in this battle` };
}

// The echo of a request whose body (text) has been read.
function echoReply(req, body, ctx) {
  const headers = [];
  for (let i = 0; i + 1 < req.rawHeaders.length; i += 2) headers.push([req.rawHeaders[i], req.rawHeaders[i + 1]]);
  const path = new URL(req.url, 'http://localhost').pathname;
  const reply = { ...manualBattle(ctx, path, body), method: req.method, url: req.url, path, headers, body };
  if (/^\/(clan|crew)\/auth\/login$/.test(path)) {
    try {
      reply.access_token = `token-${JSON.parse(body).char_id}`;
    } catch {
      reply.errorMessage = 'bad login body';
    }
  }
  return reply;
}

module.exports = { echoReply };
