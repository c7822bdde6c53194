// What the event services of the local server received, in order, with what they answered: DevServer.eventCalls
// reports it to tests.
'use strict';
const { caller } = require('./resets');
const { params } = require('./session');

function received(ctx) {
  if (!ctx.state.eventCalls) ctx.state.eventCalls = [];
  return ctx.state.eventCalls;
}

const INVALID = { status: 0, error: 'Invalid session' };

// The calls of an event service: `note` keeps a call's arguments and answer; `withCaller(method, body)` answers a
// call of [character id, session key, ...] with body(caller, the character's state of the event, ctx), where
// stateOf(ctx, character) gives that state, and an unknown session as invalid.
function eventService(service, stateOf) {
  function note(ctx, method, args, answer) {
    received(ctx).push({ call: `${service}.${method}`, args, answer });
    return answer;
  }
  function withCaller(method, body) {
    return (args, ctx) => {
      const who = caller(ctx, args, false);
      if (!who) return note(ctx, method, params(args), INVALID);
      return note(ctx, method, params(args), body(who, stateOf(ctx, who.character), ctx));
    };
  }
  return { note, withCaller, INVALID };
}

module.exports = { received, eventService };
