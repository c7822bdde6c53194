// The anniversary event of the local server. Its trial skills: the event catalogue (fixtures/amf/EventsService.get.json) names its
// screen among the features, and every character may borrow its skills (fixtures/anniversary_2026.json) into the
// equipped set. Its hub (the game data's "anniv2026" record): a current boss of the record's bosses, replaced for 50
// tokens, and the special boss "ene_525", fought for one of twelve hearts of battle energy; eight battle milestones;
// the memory quiz on eight hearts of its own, its outcome checked by its hash; the wishing tree (three wishes); the
// thirteen spending tiers over the tokens the character spent in the event; the bath house (a ninja bath of an
// hour's bonus, a pet bath of pet XP). What each call received is kept for DevServer.eventCalls.
'use strict';
const crypto = require('crypto');
const { answerFinish } = require('../lib/finish');
const { payBoss, payRow } = require('../lib/bossRewards');
const { caller } = require('../lib/resets');
const { setting } = require('../lib/skills');
const { received, eventService } = require('../lib/eventCalls');
const { petsOf } = require('../lib/pets');
const { params, sessionCharacter } = require('../lib/session');
const { trialSkills } = require('../lib/trialSkills');
const { finishedBattle } = require('../lib/anniversary4th');
const { claimMilestone } = require('../lib/grants');

// [character id, session key] -> the trial skills, each { id, type (1 buff, 2 debuff), cat (1 offense, 2 defense) }.
exports.getJutsus = (args, ctx) => {
  const [charId, sessionkey] = params(args);
  if (!sessionCharacter(ctx, charId, sessionkey)) return { status: 0, error: 'Invalid session' };
  const event = ctx.readFixture('anniversary_2026.json') || {};
  return { status: 1, skills: event.skills || [] };
};

// The anniversary's gacha machine (lib/gacha.js) on the game data's "anniv2026" record.
Object.assign(exports, require('../lib/gacha').eventMachine('AnniversaryEvent2026', 'anniv2026'));

// --- the hub -------------------------------------------------------------------------------------------------------

const SERVICE = 'AnniversaryEvent2026';
const RECORD = 'anniv2026';
const SPECIAL = 'ene_525';
const BATTLE_HEARTS = 12;
const MINIGAME_HEARTS = 8;
const PRICE = 50;  // a refill of either energy, and a boss refresh
const WISHES = 3;
const BONUS_SECONDS = 3600;
const PET_XP = 500;
const INVALID = { status: 0, error: 'Invalid session' };
const sha256 = (text) => crypto.createHash('sha256').update(text).digest('hex');

const record = (ctx) => setting(ctx, RECORD) || {};
// The bosses the server may name as current, in the record's order.
const currentBosses = (ctx) => Object.keys(record(ctx).bosses || {}).filter((key) => key !== SPECIAL);

function hubState(ctx, character) {
  if (!character.anniversary) {
    const fixture = character.anniversary_start || {};
    character.anniversary = {
      energy: BATTLE_HEARTS,
      minigameEnergy: MINIGAME_HEARTS,
      enemy: currentBosses(ctx)[0] || null,
      battles: Number(fixture.battles || 0),
      claimed: Array(8).fill(false),
      spent: Number(fixture.spent || 0),
      spending: Array(13).fill(0),
      wishes: 0,
      code: null,
      quizCode: null,
      sento: { ninja: 0, pet: 0, bonusUntil: null },
    };
  }
  return character.anniversary;
}

const { note, withCaller } = eventService(SERVICE, hubState);

// Takes the price from the account and counts it as spent in the event; false when the tokens do not reach.
function spend(account, state, price) {
  if (Number(account.tokens || 0) < price) return false;
  account.tokens = Number(account.tokens) - price;
  state.spent += price;
  return true;
}
const NOT_ENOUGH = { status: 2, result: 'You do not have enough tokens.' };

// [character id, session key] -> the battle energy and the current boss.
exports.getBattleData = withCaller('getBattleData', (who, state) => ({ status: 1, energy: state.energy, enemy: state.enemy }));

// [character id, session key] -> another boss of the record for 50 tokens.
exports.refreshEnemy = withCaller('refreshEnemy', ({ account }, state, ctx) => {
  const keys = currentBosses(ctx);
  if (keys.length < 2) return { status: 2, result: 'There is no other boss to fight.' };
  if (!spend(account, state, PRICE)) return NOT_ENOUGH;
  state.enemy = keys[(keys.indexOf(state.enemy) + 1) % keys.length];
  return { status: 1, enemy: state.enemy };
});

exports.refillEnergy = withCaller('refillEnergy', ({ account }, state) => {
  if (!spend(account, state, PRICE)) return NOT_ENOUGH;
  state.energy = BATTLE_HEARTS;
  return { status: 1, energy: state.energy };
});

exports.refillMinigameEnergy = withCaller('refillMinigameEnergy', ({ account }, state) => {
  if (!spend(account, state, PRICE)) return NOT_ENOUGH;
  state.minigameEnergy = MINIGAME_HEARTS;
  return { status: 1, energy: state.minigameEnergy };
});

// [character id, boss key, agility, enemy stats, hash, session key] -> a battle code and its check; the boss must be
// the current one (startBattle) or the special one (startSpecialMission).
function start(method, special) {
  return (args, ctx) => {
    const list = params(args);
    const [charId, bossKey, agility, stats, hash, session] = list;
    const who = caller(ctx, [charId, session], false);
    if (!who) return note(ctx, method, list, INVALID);
    const state = hubState(ctx, who.character);
    const expected = sha256(`${charId}${bossKey}${stats}${agility}`);
    const wanted = special ? SPECIAL : state.enemy;
    let answer;
    if (String(bossKey) !== String(wanted)) answer = { status: 2, result: 'This boss is not the one to fight.' };
    else if (String(hash) !== expected) answer = { status: 2, result: 'Invalid battle request.' };
    else if (state.energy < 1) answer = { status: 2, result: 'You do not have enough energy.' };
    else {
      state.energy -= 1;
      state.code = crypto.randomBytes(5).toString('hex');
      state.boss = String(bossKey);
      answer = { status: 1, code: state.code, hash: sha256(`${bossKey}${state.code}${charId}`) };
    }
    received(ctx).push({ call: `${SERVICE}.${method}`, args: list, expectedHash: expected, answer });
    return answer;
  };
}
exports.startBattle = start('startBattle', false);
exports.startSpecialMission = start('startSpecialMission', true);

// The engine's finish of a won battle: checked as every finish is, then one battle counted for the code started,
// paid by its boss's row of the hub's record (lib/bossRewards.js). The fourth anniversary's boss and global battles
// finish through these calls too, for their points and their own rows' pay (lib/anniversary4th.js).
function finish(method) {
  return async (args, ctx) => {
    const special = method === 'finishSpecialMission';
    const settle = (ctx2, character, named) => {
      const who = caller(ctx, [named.charId, named.session], false);
      if (!who) return null;
      const fourth = finishedBattle(ctx, character, named.code, special);
      if (fourth) return payRow(ctx, who, fourth);
      const state = hubState(ctx, character);
      if (!state.code || state.code !== String(named.code)) return null;
      state.battles += 1;
      state.code = null;
      return payBoss(ctx, who, RECORD, state.boss);
    };
    return note(ctx, method, params(args), await answerFinish(`${SERVICE}.${method}`, args, ctx, settle));
  };
}
exports.finishBattle = finish('finishBattle');
exports.finishSpecialMission = finish('finishSpecialMission');

// [character id, session key] -> the battles fought and the eight milestones' claims.
exports.getBonusRewards = withCaller('getBonusRewards', (who, state) => ({
  status: 1, milestone: state.battles, rewards: state.claimed.slice(),
}));

// [character id, session key, milestone index] -> the milestone's reward, once its battles are reached.
exports.claimBonusRewards = withCaller('claimBonusRewards', (who, state, ctx) => {
  const index = Number(who.rest[0]);
  const milestone = (record(ctx).milestone_battle || [])[index];
  if (!Number.isInteger(index) || !milestone) return { status: 2, result: 'No such reward.' };
  if (state.claimed[index]) return { status: 2, result: 'You have already claimed this reward.' };
  if (state.battles < Number(milestone.requirement)) return { status: 2, result: 'Not enough battles yet.' };
  state.claimed[index] = true;
  return claimMilestone(ctx, who, milestone);
});

// --- the memory quiz -----------------------------------------------------------------------------------------------

exports.getMinigameData = withCaller('getMinigameData', (who, state) => ({ status: 1, energy: state.minigameEnergy }));

exports.startMinigame = withCaller('startMinigame', (who, state) => {
  if (state.minigameEnergy < 1) return { status: 2, result: 'You do not have enough energy.' };
  state.minigameEnergy -= 1;
  state.quizCode = crypto.randomBytes(5).toString('hex');
  return { status: 1, code: state.quizCode };
});

// [character id, session key, "win" or "lose", hash] -> the quiz's prizes for a win (the record's first two).
exports.finishMinigame = (args, ctx) => {
  const list = params(args);
  const [charId, session, outcome, hash] = list;
  const who = caller(ctx, [charId, session], false);
  if (!who) return note(ctx, 'finishMinigame', list, INVALID);
  const state = hubState(ctx, who.character);
  const expected = state.quizCode ? sha256(`${charId}|${session}|${outcome}|${state.quizCode}`) : null;
  let answer;
  if (!expected || String(hash) !== expected) answer = { status: 2, result: 'This quiz was not started.' };
  else if (outcome !== 'win' && outcome !== 'lose') answer = { status: 2, result: 'Invalid outcome.' };
  else {
    state.quizCode = null;
    const gender = String(who.character.character_gender || 0);
    const prizes = (record(ctx).minigame || []).slice(0, 2).map((id) => String(id).replace('%s', gender));
    answer = { status: 1, rewards: outcome === 'win' ? prizes : [] };
  }
  received(ctx).push({ call: `${SERVICE}.finishMinigame`, args: list, expectedHash: expected, answer });
  return answer;
};

// --- the wishing tree and the spending rewards ---------------------------------------------------------------------

// [character id, session key] -> one prize of the tree, in the tree's order.
exports.wish = withCaller('wish', ({ character }, state, ctx) => {
  const tree = record(ctx).wishing_tree || [];
  if (!tree.length) return { status: 2, result: 'The wishing tree has no prizes.' };
  if (state.wishes >= WISHES) return { status: 2, result: 'You have made all your wishes for today.' };
  const id = String(tree[state.wishes % tree.length]).replace('%s', String(character.character_gender || 0));
  state.wishes += 1;
  return { status: 1, reward: id };
});

exports.getSpendingRewards = withCaller('getSpendingRewards', (who, state) => ({
  status: 1, spent: state.spent, rewards: state.spending.slice(),
}));

// [character id, session key, the tier's requirement] -> the tier claimed once its tokens are spent.
exports.claimSpendingRewards = withCaller('claimSpendingRewards', ({ rest }, state, ctx) => {
  const tiers = record(ctx).spending || [];
  const index = tiers.findIndex((t) => Number(t.requirement) === Number(rest[0]));
  if (index < 0) return { status: 2, result: 'No such reward.' };
  if (state.spending[index]) return { status: 2, result: 'You have already claimed this reward.' };
  if (state.spent < Number(tiers[index].requirement)) return { status: 2, result: 'You have not spent enough tokens yet.' };
  state.spending[index] = 1;
  return { status: 1 };
});

// --- the bath house ------------------------------------------------------------------------------------------------

const now = () => Math.floor(Date.now() / 1000);

// [character id, session key] -> which baths are taken and the seconds left of the bonus.
exports.getSento = withCaller('getSento', (who, state) => {
  const { sento } = state;
  const answer = { status: 1, ninja: sento.ninja, pet: sento.pet };
  if (sento.bonusUntil && sento.bonusUntil > now()) answer.timestamp = sento.bonusUntil - now();
  return answer;
});

exports.claimNinjaSento = withCaller('claimNinjaSento', (who, { sento }) => {
  if (sento.ninja) return { status: 2, result: 'You have already taken the ninja bath today.' };
  sento.ninja = 1;
  sento.bonusUntil = now() + BONUS_SECONDS;
  return { status: 1, remaining: BONUS_SECONDS };
});

// [character id, session key, pet id] -> the pet XP given to one of the character's pets.
exports.claimPetSento = withCaller('claimPetSento', ({ rest, character }, { sento }, ctx) => {
  const pet = petsOf(ctx, character).find((p) => Number(p.pet_id) === Number(rest[0]));
  if (!pet) return { status: 2, result: 'You do not own this pet.' };
  if (sento.pet) return { status: 2, result: 'You have already taken the pet bath today.' };
  sento.pet = 1;
  pet.pet_xp = Number(pet.pet_xp || 0) + PET_XP;
  return { status: 1, gained_xp: PET_XP };
});
