// The boss battles of an event menu of the local server (the winter and the Summer 2026 events): each character has
// its hearts of battle energy, a battle count and eight milestones of the game data's record. A start checks the
// request's hash, spends one heart and answers a battle code with the reply's check; a won finish of that code
// counts a battle and pays the boss's row (lib/bossRewards.js). A refill costs 50 tokens. What each call received
// is kept for DevServer.eventCalls.
// killsEvent below is the same for the events whose starts count the battles and whose won finishes count kills
// per boss (lib/eventBattle.js), a boss locked until others fell.
'use strict';
const crypto = require('crypto');
const { answerFinish } = require('./finish');
const { payBoss } = require('./bossRewards');
const { startBattle, finishBattle, withCaller: eventCalls } = require('./eventBattle');
const { caller } = require('./resets');
const { setting } = require('./skills');
const { received } = require('./eventCalls');
const { params } = require('./session');
const { claimMilestone } = require('./grants');

const REFILL_PRICE = 50;
const MILESTONES = 8;
const INVALID = { status: 0, error: 'Invalid session' };
const sha256 = (text) => crypto.createHash('sha256').update(text, 'utf8').digest('hex');

// service: "ChristmasEvent2025"; record: the game data's key; hearts: the full battle energy; startDigest: how the
// start is signed (SHA-256 unless given, as the winter and summer events sign it); milestoneCalls: the names of the
// milestone state and claim calls.
function bossEvent({ service, record, hearts, startDigest = sha256, milestoneCalls = ['getBonusRewards', 'claimBonusRewards'] }) {
  const [stateCall, claimCall] = milestoneCalls;
  const settings = (ctx) => setting(ctx, record) || {};
  const state = (character) => {
    const key = `${service}:battles`;
    if (!character[key]) character[key] = { energy: hearts, battles: 0, claimed: Array(MILESTONES).fill(false), code: null };
    return character[key];
  };
  const note = (ctx, method, args, answer) => {
    received(ctx).push({ call: `${service}.${method}`, args, answer });
    return answer;
  };
  const withCaller = (method, body) => (args, ctx) => {
    const who = caller(ctx, args, false);
    if (!who) return note(ctx, method, params(args), INVALID);
    return note(ctx, method, params(args), body(who, state(who.character), ctx));
  };

  return {
    settings,
    state,
    withCaller,
    handlers: {
      // [character id, session key] -> the battle energy.
      getBattleData: withCaller('getBattleData', (who, s) => ({ status: 1, energy: s.energy })),

      // [character id, session key] -> full battle energy for 50 tokens.
      refillEnergy: withCaller('refillEnergy', refill(hearts)),

      // [character id, boss key, agility, enemy stats, hash, session key] -> a battle code and its check.
      startBattle: (args, ctx) => {
        const list = params(args);
        const [charId, bossKey, agility, stats, hash, session] = list;
        const who = caller(ctx, [charId, session], false);
        if (!who) return note(ctx, 'startBattle', list, INVALID);
        const s = state(who.character);
        const keys = (settings(ctx).bosses || []).map((b) => String((b.id || [])[0]));
        const expected = startDigest(`${charId}${bossKey}${stats}${agility}`);
        let answer;
        if (!keys.includes(String(bossKey))) answer = { status: 2, result: 'This boss is not part of the event.' };
        else if (String(hash) !== expected) answer = { status: 2, result: 'Invalid battle request.' };
        else if (s.energy < 1) answer = { status: 2, result: 'You do not have enough energy.' };
        else {
          s.energy -= 1;
          s.code = crypto.randomBytes(5).toString('hex');
          s.boss = String(bossKey);
          answer = { status: 1, code: s.code, hash: sha256(`${bossKey}${s.code}${charId}`) };
        }
        received(ctx).push({ call: `${service}.startBattle`, args: list, expectedHash: expected, answer });
        return answer;
      },

      // The engine's finish of a won battle: checked as every finish is, then one battle for the code started,
      // paid by its boss's row.
      finishBattle: async (args, ctx) => {
        const settle = (ctx2, character, named) => {
          const s = state(character);
          const who = caller(ctx, [named.charId, named.session], false);
          if (!who || !s.code || s.code !== String(named.code)) return null;
          s.battles += 1;
          s.code = null;
          return payBoss(ctx, who, record, s.boss);
        };
        return note(ctx, 'finishBattle', params(args), await answerFinish(`${service}.finishBattle`, args, ctx, settle));
      },

      // [character id, session key] -> the battles fought and the eight milestones' claimed flags.
      [stateCall]: withCaller(stateCall, (who, s) => ({ status: 1, milestone: s.battles, rewards: s.claimed })),

      // [character id, session key, slot] -> the milestone's reward, once its battles are reached.
      [claimCall]: withCaller(claimCall, claim(settings)),
    },
  };
}

// [character id, session key] -> full energy for 50 tokens: the body of every event's refillEnergy, the state's
// `energy` set back to `hearts`. paid(state, price), when given, runs once the tokens are taken (an event that counts
// them as spent).
function refill(hearts, paid) {
  return ({ account }, s) => {
    if (Number(account.tokens || 0) < REFILL_PRICE) return { status: 2, result: 'You do not have enough tokens.' };
    account.tokens = Number(account.tokens) - REFILL_PRICE;
    s.energy = hearts;
    if (paid) paid(s, REFILL_PRICE);
    return { status: 1, energy: s.energy };
  };
}

// [character id, session key, milestone index] -> the milestone's reward (its id for the character's gender), once
// its battles are reached, granted.
function claim(settings) {
  return (who, s, ctx) => {
    const index = Number(who.rest[0]);
    const milestone = (settings(ctx).milestone_battle || [])[index];
    if (!Number.isInteger(index) || index >= MILESTONES || !milestone) return { status: 2, result: 'No such reward.' };
    if (s.claimed[index]) return { status: 2, result: 'You have already claimed this reward.' };
    if (s.battles < Number(milestone.requirement)) return { status: 2, result: 'Not enough battles yet.' };
    s.claimed[index] = true;
    return claimMilestone(ctx, who, milestone);
  };
}

// An event whose bosses are fought through lib/eventBattle.js: each character's state (under `key`: its energy,
// kills per boss, battles and claimed milestones, with `fresh`'s fields besides) starts with `hearts` of energy. A
// start of a boss of the record's bosses that `lock(state, bossId, bossIds)` does not refuse, with energy
// left, spends a heart and counts a battle; a won finish counts a kill of its boss; getBonusRewards and
// claimBonusRewards keep the battle milestones; a refill costs 50 tokens. digest: 'sha256' or 'revad'.
function killsEvent({ service, record, hearts, key, digest, lock = () => null, fresh = {} }) {
  const settings = (ctx) => setting(ctx, record) || {};
  const bossIds = (ctx) => (settings(ctx).bosses || []).map((b) => String((b.id || [])[0]));
  const state = (character) => {
    if (!character[key]) {
      character[key] = { energy: hearts, kills: {}, battles: 0, claimed: new Array(MILESTONES).fill(false), ...fresh };
    }
    return character[key];
  };
  const withCaller = eventCalls(service, state);
  return {
    settings,
    bossIds,
    state,
    withCaller,
    handlers: {
      refillEnergy: withCaller('refillEnergy', refill(hearts)),

      startBattle: startBattle(service, digest, {
        admit(who, bossId, ctx) {
          const s = state(who.character);
          const ids = bossIds(ctx);
          if (!ids.includes(bossId)) return { status: 2, result: 'This boss is not part of the event.' };
          const locked = lock(s, bossId, ids);
          if (locked) return locked;
          if (s.energy < 1) return { status: 2, result: 'You do not have enough energy.' };
          return null;
        },
        started(who) {
          const s = state(who.character);
          s.energy -= 1;
          s.battles += 1;
        },
      }),

      finishBattle: finishBattle(service, record, (who, bossId) => {
        const s = state(who.character);
        s.kills[bossId] = Number(s.kills[bossId] || 0) + 1;
        return {};
      }),

      // [character id, session key] -> the battles counted and the eight milestones' claimed flags.
      getBonusRewards: withCaller('getBonusRewards', (who, s) => ({
        status: 1,
        milestone: s.battles,
        rewards: s.claimed.slice(),
      })),

      claimBonusRewards: withCaller('claimBonusRewards', claim(settings)),
    },
  };
}

module.exports = { bossEvent, killsEvent, refill };
