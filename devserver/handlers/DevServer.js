// Calls of the local server itself, for tests: echo returns its arguments, headers the envelope's headers, fail
// always faults; setPointsCalls counts the accepted element point saves; finishCalls lists the battle finish calls
// received so far (lib/finish.js), each with its call name, its argument list, the arguments by name, the digest
// input the server joined, the decoded payload and the answer; eventCalls the calls of the event services.
'use strict';
const finish = require('../lib/finish');
const gear = require('../lib/gear');
const hostile = require('../lib/hostile');
const { received: eventCallsReceived } = require('../lib/eventCalls');
const { energyCalls } = require('../lib/raidEnergy');
const clans = require('../lib/clans');
const { params } = require('../lib/session');
const crewService = require('./http/crewService');
const crewWar = require('./http/crewWar');

exports.echo = (args) => ({ status: 1, result: args });
exports.fail = () => {
  throw new Error('failure on request');
};
exports.headers = (args, ctx, call) => ({ status: 1, result: call.headers });
exports.finishCalls = (args, ctx) => ({ status: 1, result: finish.received(ctx) });
// The co-op raids that ended so far (channels/coop.js): each with its room, boss and difficulty, whether it was won
// and why it ended, its turn count and its turns in order ({team, slot} of each actor), and its characters.
exports.coopRaids = (args, ctx) => ({ status: 1, result: ctx.state.coopRaids || [] });
// How many element point saves (CharacterService.setPoints) the server accepted so far.
exports.setPointsCalls = (args, ctx) => ({ status: 1, result: ctx.state.setPointsCalls || 0 });
// The battle bag's PvP scroll actions and use calls in the order they arrived (lib/gear.js).
exports.battleItemArrivals = (args, ctx) => ({ status: 1, result: gear.arrivals(ctx) });
// The item shops' purchase calls (CharacterService.buyItem) in the order they arrived, each its argument list.
exports.shopCalls = (args, ctx) => ({ status: 1, result: ctx.state.shopCalls || [] });
// The raid energy purchases ("EnergySystem.executeService") in the order they arrived, with their answers
// (lib/raidEnergy.js).
exports.energyCalls = (args, ctx) => ({ status: 1, result: energyCalls(ctx) });
// The clan service's calls of signed-in players in the order they arrived (lib/clans.js).
exports.clanCalls = (args, ctx) => ({ status: 1, result: clans.receivedCalls(ctx) });
// The crew service's calls of signed-in players in the order they arrived (handlers/http/crewService.js).
exports.crewCalls = (args, ctx) => ({ status: 1, result: crewService.receivedCalls(ctx) });
// Sets the crew war's season phase for the rest of the run (handlers/http/crewWar.js); the phase it holds.
exports.crewWar = (args, ctx) => ({
  status: 1,
  result: crewWar.setWar(params(args)[0], ctx, crewService.crewState(ctx)),
});
// The market calls (MarketService.executeService) in the order they arrived, each [sub-command, arguments].
exports.marketCalls = (args, ctx) => ({ status: 1, result: ctx.state.marketCalls || [] });
// Spoils chosen calls from now on (lib/hostile.js); an empty list clears the rules.
exports.hostile = (args, ctx) => ({
  status: 1,
  result: hostile.setRules(params(args)[0], ctx),
});
// The event services' calls in the order they arrived, each with its arguments and answer (lib/eventCalls.js).
exports.eventCalls = (args, ctx) => ({ status: 1, result: eventCallsReceived(ctx) });
// Sends the answers held back by "hold" rules for the named call; the number sent.
exports.release = (args, ctx) => ({
  status: 1,
  result: hostile.release(String(params(args)[0]), ctx),
});
// How many calls of the name the server has received so far.
exports.callCount = (args, ctx) => ({
  status: 1,
  result: hostile.counted(String(params(args)[0]), ctx),
});
// The PvP bug reports received so far ("PvPService.reportBug").
exports.pvpBugReports = (args, ctx) => ({ status: 1, result: ctx.state.pvpBugReports || [] });
