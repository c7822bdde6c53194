// The World Master Games of the local server, whose menu takes its whole configuration from the data reply: the
// bosses, the milestones, the refill's price and the reward preview stand in the game data's "worldmastergames2025"
// record, which only the server reads. Each character has eight hearts of battle energy and a battle count; a start
// is signed with SHA-256 and answered with its check (lib/bossEvent.js), a won finish of the started code counts a
// battle, a milestone is claimed once its battles are reached. What each call received is kept for
// DevServer.eventCalls.
'use strict';
const { bossEvent } = require('../lib/bossEvent');
const { claimMilestone } = require('../lib/grants');

const SERVICE = 'WorldMasterGames2025';
const games = bossEvent({ service: SERVICE, record: 'worldmastergames2025', hearts: 8 });
const MILESTONES = 8;

const refillCost = (ctx) => Number(games.settings(ctx).refill_cost) > 0 ? Number(games.settings(ctx).refill_cost) : 50;

// [character id, session key] -> the energy and the event's configuration.
exports.getData = games.withCaller('getData', (who, s, ctx) => {
  const record = games.settings(ctx);
  return {
    status: 1, energy: s.energy, bosses: record.bosses || [], milestones: record.milestones || [],
    refill_cost: record.refill_cost, rewards_preview: record.rewards_preview || {},
  };
});

// [character id, session key] -> full battle energy for the record's price.
exports.refillEnergy = games.withCaller('refillEnergy', ({ account }, s, ctx) => {
  const price = refillCost(ctx);
  if (Number(account.tokens || 0) < price) return { status: 2, result: 'You do not have enough tokens.' };
  account.tokens = Number(account.tokens) - price;
  s.energy = 8;
  return { status: 1, energy: s.energy };
});

exports.startBattle = games.handlers.startBattle;
exports.finishBattle = games.handlers.finishBattle;

// [character id, session key] -> the battles fought and the milestones' claimed flags.
exports.getMilestones = games.withCaller('getMilestones', (who, s) => ({ status: 1, milestone: s.battles, rewards: s.claimed }));

// [character id, session key, slot] -> the milestone's reward, once its battles are reached.
exports.claimMilestone = games.withCaller('claimMilestone', (who, s, ctx) => {
  const index = Number(who.rest[0]);
  const milestone = (games.settings(ctx).milestones || [])[index];
  if (!Number.isInteger(index) || index >= MILESTONES || !milestone) return { status: 2, result: 'No such reward.' };
  if (s.claimed[index]) return { status: 2, result: 'You have already claimed this reward.' };
  if (s.battles < Number(milestone.requirement)) return { status: 2, result: 'Not enough battles yet.' };
  s.claimed[index] = true;
  return claimMilestone(ctx, who, milestone);
});
