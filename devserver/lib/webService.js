// The frame of the local server's clan and crew web services (handlers/http/clanService.js, crewService.js): the
// season answered to anyone on top of the echo, the login that turns a game session into a bearer token, the echo
// (lib/echo.js) for every call without such a token, then for a signed-in player the hostile rules and the
// service's own answer, kept with the call for the tests. An answer that is a text goes out as text.
'use strict';
const crypto = require('crypto');
const { readBody, sendJson } = require('./json');
const hostile = require('./hostile');
const { echoReply } = require('./echo');
const { sessionAccount } = require('./session');

function bearer(req) {
  const header = String(req.headers.authorization || '');
  return header.startsWith('Bearer ') ? header.slice(7) : '';
}

function sendAnswer(res, answer) {
  if (typeof answer === 'string') {
    res.writeHead(200, { 'Content-Type': 'text/plain', 'Content-Length': Buffer.byteLength(answer) });
    return res.end(answer);
  }
  return sendJson(res, 200, answer);
}

// A hostile rule (lib/hostile.js) whose target is the request's path: `reply` answers the rule's reply (a text as
// text), `http500` an empty 500, `never` nothing, `unreadable` a JSON body cut short (the client's decoding fails);
// the call is not carried out.
function spoil(res, rule) {
  if (rule.kind === 'never') return undefined;
  if (rule.kind === 'http500') {
    res.writeHead(500, { 'Content-Length': 0 });
    return res.end();
  }
  if (rule.kind === 'unreadable') {
    res.writeHead(200, { 'Content-Type': 'application/json', 'Content-Length': 9 });
    return res.end('{"char":{');
  }
  return sendAnswer(res, rule.reply ?? {});
}

// The handler of a service under "/" + name. stateOf(ctx) gives the service's state ({season, tokens, received});
// playerOf(state, signed) the signed-in player ({charId, account, character} and what the service adds);
// serve(ctx, state, player, path below the prefix, body) the answer.
function webService(name, { stateOf, playerOf, serve }) {
  const prefix = `/${name}`;
  return async function handler(req, res, ctx) {
    const path = new URL(req.url, 'http://localhost').pathname;
    const state = stateOf(ctx);
    const text = (await readBody(req, 1024 * 1024)).toString('utf8');
    if (path === `${prefix}/season`) return sendJson(res, 200, { ...echoReply(req, text, ctx), ...state.season });
    let body;
    try {
      body = text ? JSON.parse(text) : {};
    } catch {
      body = undefined;
    }
    if (path === `${prefix}/auth/login`) {
      const account = body && sessionAccount(ctx, body.session_key);
      const character = account && account.characters.find((c) => String(c.char_id) === String(body.char_id));
      if (!character) return sendJson(res, 200, echoReply(req, text, ctx));
      const token = `${name}-${crypto.randomBytes(12).toString('hex')}`;
      state.tokens.set(token, { charId: character.char_id, account, character });
      return sendJson(res, 200, { access_token: token });
    }
    const signed = state.tokens.get(bearer(req));
    if (!signed) return sendJson(res, 200, echoReply(req, text, ctx));
    // A body is a JSON object, or a JSON text where a call sends one (the crew's role switch sends "").
    if (body === undefined || body === null || (typeof body !== 'object' && typeof body !== 'string'))
      return sendJson(res, 200, { errorMessage: 'bad body', statusCode: 400 });
    const rule = hostile.take(path, ctx);
    if (rule && rule.kind !== 'hold') return spoil(res, rule);
    const p = playerOf(state, signed);
    // A held call is carried out (or, with a reply, not), and its answer waits for "DevServer.release".
    const answer =
      rule && rule.reply !== undefined ? rule.reply : serve(ctx, state, p, path.slice(prefix.length), body);
    state.received.push({ char_id: p.charId, path, body, answer });
    if (rule) return hostile.hold(path, () => sendAnswer(res, answer), ctx);
    return sendAnswer(res, answer);
  };
}

module.exports = { webService, spoil };
