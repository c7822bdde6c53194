// What the event services of the local server received, in order, with what they answered: DevServer.eventCalls
// reports it to tests.
'use strict';

function received(ctx) {
  if (!ctx.state.eventCalls) ctx.state.eventCalls = [];
  return ctx.state.eventCalls;
}

module.exports = { received };
