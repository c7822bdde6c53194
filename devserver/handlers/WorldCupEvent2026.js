// The World Cup event of the local server on the game data's "worldcup2026" record: its two bosses with ten hearts
// of battle energy and eight battle milestones (lib/bossEvent.js; the start is signed with SHA-256 and answered with
// its check), its training chain of three skills (each bought replaces the one before it, at the account's price),
// the champion prediction's placed picks and the event's dates in the data reply, and the penalty shoot-out: eight
// hearts of minigame energy, a start spends one and answers a battle code, and a finish of that code whose digest
// holds (the result digest of char id, "_", score, "_", code) is answered with the record's minigame prizes for its
// stars (three stars from 25000, two from 20000) and the energy left; and the predictions: the voting periods'
// prices, seventeen countries (two of them out), a champion prediction placed once for the first period's price, and
// the matches by stage, each predicted once for its own price. What each call received is kept for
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

// The tournament: its countries, the voting periods' prices and its matches (stage 0 the group stage .. 5 the final).
const COUNTRIES = [
  'Brazil', 'Argentina', 'France', 'Germany', 'Spain', 'England', 'Portugal', 'Netherlands', 'Italy', 'Japan',
  'Mexico', 'Croatia', 'Morocco', 'Belgium', 'Uruguay', 'Senegal', 'Korea',
];
const ELIMINATED = ['Italy', 'Mexico'];
const BET_PRICES = [100, 200, 300, 500];
const MATCHES = [
  { id: 101, stage: 0, home_team: 'Brazil', away_team: 'Japan', match_date: '12 June', match_time: '18:00', home_score: 2, away_score: 1, bet_token: 50 },
  { id: 102, stage: 0, home_team: 'France', away_team: 'Korea', match_date: '13 June', match_time: '15:00', home_score: null, away_score: null, bet_token: 50 },
  { id: 103, stage: 0, home_team: 'Spain', away_team: 'Morocco', match_date: '13 June', match_time: '21:00', home_score: null, away_score: null, bet_token: 50 },
  { id: 104, stage: 0, home_team: 'Germany', away_team: 'Senegal', match_date: '14 June', match_time: '18:00', home_score: null, away_score: null, bet_token: 50 },
  { id: 105, stage: 0, home_team: 'England', away_team: 'Uruguay', match_date: '14 June', match_time: '21:00', home_score: null, away_score: null, bet_token: 50 },
  { id: 301, stage: 3, home_team: 'Argentina', away_team: 'Atlantis', match_date: '9 July', match_time: '20:00', home_score: null, away_score: null, bet_token: 120 },
];

// [character id, session key] -> the prices of the voting periods.
exports.getVotingPeriod = cup.withCaller('getVotingPeriod', () => ({ status: 1, bet_prices: BET_PRICES }));

// [character id, session key] -> the countries and whether each is out.
exports.getCountryList = cup.withCaller('getCountryList', () => ({
  status: 1, countries: COUNTRIES.map((country) => ({ country, eliminated: ELIMINATED.includes(country) })),
}));

// [character id, session key, champion, runner-up] -> the balance after the first period's price.
exports.betChampion = cup.withCaller('betChampion', ({ account, character, rest }) => {
  const bets = predictions(character);
  const [champion, runnerup] = rest.map(String);
  if (bets.champion) return { status: 2, result: 'You have already placed a prediction.' };
  if (![champion, runnerup].every((c) => COUNTRIES.includes(c) && !ELIMINATED.includes(c)) || champion === runnerup)
    return { status: 2, result: 'Invalid prediction.' };
  if (Number(account.tokens || 0) < BET_PRICES[0]) return { status: 2, result: 'You do not have enough tokens.' };
  account.tokens = Number(account.tokens) - BET_PRICES[0];
  bets.champion = champion;
  bets.runnerup = runnerup;
  return { status: 1, account_tokens: account.tokens };
});

// [character id, session key] -> the matches with the character's predictions.
exports.getMatches = cup.withCaller('getMatches', ({ character }) => {
  const bets = predictions(character).matches;
  return {
    status: 1,
    matches: MATCHES.map((m) => ({ ...m, is_bet: bets[m.id] !== undefined, predicted_team: bets[m.id] || null })),
  };
});

// [character id, session key, match id, country] -> the balance after the match's price.
exports.betMatch = cup.withCaller('betMatch', ({ account, character, rest }) => {
  const bets = predictions(character).matches;
  const match = MATCHES.find((m) => m.id === Number(rest[0]));
  const team = String(rest[1]);
  if (!match || ![match.home_team, match.away_team].includes(team)) return { status: 2, result: 'Invalid prediction.' };
  if (bets[match.id] !== undefined) return { status: 2, result: 'You have already predicted this match.' };
  if (Number(account.tokens || 0) < match.bet_token) return { status: 2, result: 'You do not have enough tokens.' };
  account.tokens = Number(account.tokens) - match.bet_token;
  bets[match.id] = team;
  return { status: 1, account_tokens: account.tokens };
});
