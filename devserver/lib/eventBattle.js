// The signed boss battles of the seasonal events on the local server. A start ([character id, boss id, agility,
// enemy summary, digest, session key]) is refused unless its digest is the event's digest of the character id, the
// boss id, the summary and the agility joined with nothing between them; an admitted start answers a battle code
// and the digest of the boss id, the code and the character id. The digest is SHA-256 in hexadecimal, or the digest
// kit's `hash` (lib/digest.js) for the events that use it. A won finish is checked as every finish is
// (lib/finish.js), then it must name the battle code its character was given, and pays the boss's row. What each
// call received is kept for DevServer.eventCalls, the start with the digest the server expected.
'use strict';
const crypto = require('crypto');
const { hash } = require('./digest');
const { answerFinish } = require('./finish');
const { payBoss } = require('./bossRewards');
const { caller } = require('./resets');
const { received } = require('./eventCalls');
const { params } = require('./session');

const INVALID = { status: 0, error: 'Invalid session' };
const sha256 = (text) => crypto.createHash('sha256').update(String(text), 'utf8').digest('hex');

function digestBy(kind, text) {
  return kind === 'revad' ? hash(String(text)) : sha256(text);
}

// hooks.admit(who, bossId, ctx) -> a refusal, or null to admit; hooks.started(who, bossId, code, ctx) once admitted.
function startBattle(service, kind, hooks) {
  return (args, ctx) => {
    const list = params(args);
    const [charId, bossId, agility, summary, digest, session] = list;
    const who = caller(ctx, [charId, session], false);
    const expected = digestBy(kind, `${charId}${bossId}${summary}${agility}`);
    let answer;
    if (!who) answer = INVALID;
    else if (String(digest) !== expected) answer = { status: 2, result: 'Invalid battle request.' };
    else answer = hooks.admit(who, String(bossId), ctx);
    if (!answer) {
      const code = crypto.randomBytes(5).toString('hex');
      if (!who.character.eventBattles) who.character.eventBattles = {};
      who.character.eventBattles[service] = { code, bossId: String(bossId) };
      if (hooks.started) hooks.started(who, String(bossId), code, ctx);
      answer = { status: 1, code, hash: digestBy(kind, `${bossId}${code}${charId}`) };
    }
    received(ctx).push({ call: `${service}.startBattle`, args: list, expectedHash: expected, answer });
    return answer;
  };
}

// The finish of a won battle: checked as every finish is (lib/finish.js), then it must name the battle code its
// character was given; it pays the boss's row of the event's game-data record (lib/bossRewards.js; with xpIsGold
// the gold figure as the XP, as the event's boss pages show it). won(who, bossId, ctx) runs once the finish is
// accepted and may return fields to add to the answer.
function finishBattle(service, record, won, { xpIsGold = false } = {}) {
  return async (args, ctx) => {
    const list = params(args);
    let added = {};
    const settle = (ctx2, character, named) => {
      const started = (character.eventBattles || {})[service];
      const who = caller(ctx, [named.charId, named.session], false);
      if (!who || !started || started.code !== String(named.code)) return null;
      delete character.eventBattles[service];
      added = (won && won(who, started.bossId, ctx)) || {};
      return payBoss(ctx, who, record, started.bossId, { xpIsGold });
    };
    let answer = await answerFinish(`${service}.finishBattle`, args, ctx, settle);
    if (answer.status === 1) answer = { ...answer, ...added };
    received(ctx).push({ call: `${service}.finishBattle`, args: list, answer });
    return answer;
  };
}

// The plain calls of an event service ([character id, session key, ...]): body(who, state, ctx) answers with the
// caller's event state (stateOf(character)); an unknown session is refused. Each call is kept as received.
function withCaller(service, stateOf) {
  return (method, body) => (args, ctx) => {
    const who = caller(ctx, args, false);
    const answer = who ? body(who, stateOf(who.character), ctx) : INVALID;
    received(ctx).push({ call: `${service}.${method}`, args: params(args), answer });
    return answer;
  };
}

module.exports = { startBattle, finishBattle, withCaller, digestBy, INVALID };
