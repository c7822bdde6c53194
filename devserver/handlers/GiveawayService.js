// The giveaway center of the local server (fixtures/giveaways.json): two giveaways running with their entry tasks and
// one ended with its winners, and the past giveaways. "get" and "history" [character id, session key] answer them,
// each giveaway marked joined for a character who joined it; "participate" [.., giveaway id] joins a running one.
// What each join received is kept for DevServer.eventCalls.
'use strict';
const { session } = require('../lib/packages');
const { received } = require('../lib/eventCalls');

function fixture(ctx) {
  return ctx.readFixture('giveaways.json') || {};
}

exports.get = (args, ctx) => {
  const { account, character } = session(args, ctx);
  if (!account || !character) return { status: 0, error: 'Invalid session' };
  const joined = character.giveaways || [];
  const giveaways = (fixture(ctx).giveaways || []).map((g) => ({ ...g, joined: joined.includes(g.id) }));
  return { status: 1, giveaways };
};

exports.history = (args, ctx) => {
  const { account, character } = session(args, ctx);
  if (!account || !character) return { status: 0, error: 'Invalid session' };
  return { status: 1, giveaway: fixture(ctx).history || [] };
};

exports.participate = (args, ctx) => {
  const { account, character, rest } = session(args, ctx);
  const note = (answer) => {
    received(ctx).push({ call: 'GiveawayService.participate', args: rest, answer });
    return answer;
  };
  if (!account || !character) return note({ status: 0, error: 'Invalid session' });
  const id = Number(rest[0]);
  const giveaway = (fixture(ctx).giveaways || []).find((g) => g.id === id);
  if (!giveaway) return note({ status: 2, result: 'This giveaway does not exist.' });
  if (Array.isArray(giveaway.winners) && giveaway.winners.length) return note({ status: 2, result: 'This giveaway has ended.' });
  character.giveaways = character.giveaways || [];
  if (character.giveaways.includes(id)) return note({ status: 2, result: 'You have already joined this giveaway.' });
  character.giveaways.push(id);
  return note({ status: 1 });
};
