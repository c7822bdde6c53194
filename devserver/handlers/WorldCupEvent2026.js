// The World Cup event of the local server on the game data's "worldcup2026" record: its two bosses with ten hearts
// of battle energy and eight battle milestones (lib/bossEvent.js; the start is signed with SHA-256 and answered with
// its check), its training chain of three skills (each bought replaces the one before it, at the account's price),
// the champion prediction's placed picks and the event's dates in the data reply, and the penalty shoot-out: eight
// hearts of minigame energy, a start spends one and answers a battle code, and a finish of that code whose digest
// holds (the result digest of char id, "_", score, "_", code) is answered with the record's minigame prizes for its
// stars (three stars from 25000, two from 20000) and the energy left. What each call received is kept for
// DevServer.eventCalls.
'use strict';
const crypto = require('crypto');
const { bossEvent } = require('../lib/bossEvent');
const { buySkill } = require('../lib/eventTraining');
const { resultDigest } = require('../lib/digest');
const { setting } = require('../lib/skills');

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

// The character's penalty shoot-out: its energy and the code of the game started.
const MINIGAME_ENERGY = 8;
function shootout(character) {
  const key = `${SERVICE}:shootout`;
  if (!character[key]) character[key] = { energy: MINIGAME_ENERGY, code: null };
  return character[key];
}

// [character id, session key] -> the minigame energy.
exports.getMinigameData = cup.withCaller('getMinigameData', ({ character }) => ({
  status: 1, minigame_energy: shootout(character).energy,
}));

// [character id, session key] -> a battle code for one game, for one heart.
exports.startMinigame = cup.withCaller('startMinigame', ({ character }) => {
  const game = shootout(character);
  if (game.energy < 1) return { status: 2, result: 'You do not have enough energy.' };
  game.energy -= 1;
  game.code = crypto.randomBytes(5).toString('hex');
  return { status: 1, battle_code: game.code };
});

// [character id, session key, score, digest, battle code] -> the prizes of the score's stars and the energy left.
exports.finishMiniGame = cup.withCaller('finishMiniGame', ({ character, rest }, s, ctx) => {
  const game = shootout(character);
  const [score, digest, code] = rest;
  const charId = String(character.char_id);
  if (!game.code || String(code) !== game.code) return { status: 2, result: 'This game was not started.' };
  if (!Number.isInteger(Number(score)) || Number(score) < 0 || String(digest) !== resultDigest(`${charId}_${score}_${code}`))
    return { status: 2, result: 'Invalid game result.' };
  game.code = null;
  const gender = String((character.summary || {}).character_gender || 0);
  const prizes = ((setting(ctx, RECORD) || {}).minigame_rewards || []).map((id) => String(id).replace('%s', gender));
  const stars = Number(score) >= 25000 ? 3 : Number(score) >= 20000 ? 2 : 1;
  return { status: 1, rewards: prizes.slice(0, stars), minigame_energy: game.energy };
});

module.exports.predictions = predictions;
