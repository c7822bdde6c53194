// Calls of the local server itself, for tests: echo returns its arguments, headers the envelope's headers, fail
// always faults; setPointsCalls counts the accepted element point saves; finishCalls lists the battle finish calls
// received so far (lib/finish.js), each with its call name, its argument list, the arguments by name, the digest
// input the server joined, the decoded payload and the answer; eventCalls the calls of the event services.
'use strict';

exports.echo = (args) => ({ status: 1, result: args });
exports.fail = () => {
  throw new Error('failure on request');
};
exports.headers = (args, ctx, call) => ({ status: 1, result: call.headers });
exports.finishCalls = (args, ctx) => ({ status: 1, result: require('../lib/finish').received(ctx) });
// How many element point saves (CharacterService.setPoints) the server accepted so far.
exports.setPointsCalls = (args, ctx) => ({ status: 1, result: ctx.state.setPointsCalls || 0 });
// The battle bag's PvP scroll actions and use calls in the order they arrived (lib/gear.js).
exports.battleItemArrivals = (args, ctx) => ({ status: 1, result: require('../lib/gear').arrivals(ctx) });
// The item shops' purchase calls (CharacterService.buyItem) in the order they arrived, each its argument list.
exports.shopCalls = (args, ctx) => ({ status: 1, result: ctx.state.shopCalls || [] });
// The raid energy purchases ("EnergySystem.executeService") in the order they arrived, with their answers.
exports.energyCalls = (args, ctx) => ({ status: 1, result: require('./EnergySystem').received(ctx) });
// The clan service's calls of signed-in players in the order they arrived (lib/clans.js).
exports.clanCalls = (args, ctx) => ({ status: 1, result: require('../lib/clans').receivedCalls(ctx) });
// The crew service's calls of signed-in players in the order they arrived (handlers/http/crewService.js).
exports.crewCalls = (args, ctx) => ({ status: 1, result: require('./http/crewService').receivedCalls(ctx) });
// Sets the crew war's season phase for the rest of the run (handlers/http/crewWar.js); the phase it holds.
exports.crewWar = (args, ctx) => ({
  status: 1,
  result: require('./http/crewWar').setWar(require('../lib/session').params(args)[0],
    ctx, require('./http/crewService').crewState(ctx)),
});
// The market calls (MarketService.executeService) in the order they arrived, each [sub-command, arguments].
exports.marketCalls = (args, ctx) => ({ status: 1, result: ctx.state.marketCalls || [] });
// Spoils chosen calls from now on (lib/hostile.js); an empty list clears the rules.
exports.hostile = (args, ctx) => ({
  status: 1,
  result: require('../lib/hostile').setRules(require('../lib/session').params(args)[0], ctx),
});
// The event services' calls in the order they arrived, each with its arguments and answer (lib/eventCalls.js).
exports.eventCalls = (args, ctx) => ({ status: 1, result: require('../lib/eventCalls').received(ctx) });
// Sends the answers held back by "hold" rules for the named call; the number sent.
exports.release = (args, ctx) => ({
  status: 1,
  result: require('../lib/hostile').release(String(require('../lib/session').params(args)[0]), ctx),
});
// How many calls of the name the server has received so far.
exports.callCount = (args, ctx) => ({
  status: 1,
  result: require('../lib/hostile').counted(String(require('../lib/session').params(args)[0]), ctx),
});
// The PvP bug reports received so far ("PvPService.reportBug").
exports.pvpBugReports = (args, ctx) => ({ status: 1, result: ctx.state.pvpBugReports || [] });
