// The World Cup event of the local server on the game data's "worldcup2026" record: its two bosses with ten hearts
// of battle energy and eight battle milestones (lib/bossEvent.js; the start is signed with SHA-256 and answered with
// its check), its training chain of three skills (each bought replaces the one before it, at the account's price),
// and the champion prediction's placed picks and the event's dates in the data reply. What each call received is
// kept for DevServer.eventCalls.
'use strict';
const { bossEvent } = require('../lib/bossEvent');
const { buySkill } = require('../lib/eventTraining');

const SERVICE = 'WorldCupEvent2026';
const RECORD = 'worldcup2026';
const cup = bossEvent({ service: SERVICE, record: RECORD, hearts: 10, milestoneCalls: ['getMilestones', 'claimMilestone'] });

// The character's predictions: the placed champion and runner-up (null until placed).
function predictions(character) {
  const key = `${SERVICE}:predictions`;
  if (!character[key]) character[key] = { champion: null, runnerup: null, matches: {} };
  return character[key];
}

// [character id, session key] -> the battle energy, the placed champion prediction and the event's dates.
exports.getData = cup.withCaller('getData', ({ character }, s) => {
  const bets = predictions(character);
  return {
    status: 1, energy: s.energy, bet_champion: bets.champion, bet_runnerup: bets.runnerup,
    timestamp: 'The World Cup runs until the final on 19 July.',
  };
});

exports.refillEnergy = cup.handlers.refillEnergy;
exports.startBattle = cup.handlers.startBattle;
exports.finishBattle = cup.handlers.finishBattle;
// The battles fought with the milestones' claimed flags, and a milestone's claim once its battles are reached.
exports.getMilestones = cup.handlers.getMilestones;
exports.claimMilestone = cup.handlers.claimMilestone;

// [character id, session key, training row] -> the row's skill, in the place of the row before it.
exports.buySkill = buySkill(SERVICE, RECORD, { withIndex: true, chainBack: true });

module.exports.predictions = predictions;
