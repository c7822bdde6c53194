// The fourth anniversary of the local server: every call is "AnniversaryService.executeService" with
// [sub-command, [character id, session key, ...]], answered by the sub-command's entry of `commands`. The event's
// figures come from fixtures/anniversary_4th.json; each character keeps its energies, kills, points and claims.
// The boss and global battles are won through the engine's "AnniversaryEvent2026" finish calls, which hand a battle
// code they did not start to `finishedBattle` of lib/anniversary4th.js. What each call received is kept for
// DevServer.eventCalls.
'use strict';
const crypto = require('crypto');
const { caller } = require('../lib/resets');
const { received } = require('../lib/eventCalls');
const { params } = require('../lib/session');
const { GLOBAL, settings } = require('../lib/anniversary4th');

const SERVICE = 'AnniversaryService';
const START_ENERGY = 10;
const RESTORE_PRICE = 50;
const INVALID = { status: 0, error: 'Invalid session' };

const summary = (character) => character.summary || {};
const gendered = (id, who) => String(id).replace('%s', String(who.character_gender || 0));

function stateOf(ctx, character) {
  if (!character.anniversary4th) {
    const s = settings(ctx);
    const start = character.anniversary4th_start || {};
    character.anniversary4th = {
      energy: Number(start.energy ?? s.energy ?? 100),
      globalEnergy: Number(start.global_energy ?? s.global_energy ?? 100),
      kills: [0, 0, 0, 0, 0, 0].map((k, i) => Number((start.kills || [])[i] || k)),
      claims: [0, 1, 2, 3, 4, 5].map(() => Array(8).fill(0)),
      points: Number(start.points || 0),
      pointClaims: Array(18).fill(0),
      battle: null,  // { code, boss }
      packages: { 1: [false], 2: [false, false] },
      tiers: [false, false, false, false],
      sento: { ninjaFree: 1, petFree: 1, until: null, type: null },
    };
  }
  return character.anniversary4th;
}

// The kill track of a boss (0 to 4) or of the global team (5).
function track(ctx, character, state, boss, rewardGot = '') {
  const s = settings(ctx);
  const global = boss === GLOBAL;
  return {
    status: 1,
    bossIndex: boss,
    totalKills: global ? Number(s.global_kills || 0) + state.kills[GLOBAL] : state.kills[boss],
    killsRequired: (global ? s.global_kills_required : s.kills_required) || [],
    claimStatus: state.claims[boss].slice(),
    rewards: (s.track_rewards || []).map((id) => gendered(id, summary(character))),
    reward_got: rewardGot,
  };
}

function pointRewards(ctx, character, state, extra = {}) {
  return {
    status: 1,
    rewards: (settings(ctx).point_rewards || []).map((id) => gendered(id, summary(character))),
    claim_status: state.pointClaims.join(','),
    points: state.points,
    ...extra,
  };
}

const bossOf = (value) => {
  const n = Number(value);
  return Number.isInteger(n) && n >= 0 && n <= GLOBAL ? n : null;
};

const now = () => Math.floor(Date.now() / 1000);

function sentoRecord(state) {
  const { sento } = state;
  const left = sento.until ? sento.until - now() : null;
  return {
    charSentoAvailable: sento.ninjaFree, petSentoAvailable: sento.petFree,
    charSentoTimestamp: left !== null && left > 0 ? left : null, charSentoType: sento.type,
  };
}

// A bath of the kind named by the button: "btn_free" once while the free bath is open, a token kind for its price.
function bath(account, state, kind, freeField) {
  const price = kind === 'btn_free' ? 0 : Number(String(kind).replace(/^btn_token_/, ''));
  if (kind !== 'btn_free' && !(String(kind).startsWith('btn_token_') && Number.isInteger(price) && price > 0))
    return { status: 0, result: 'There is no such bath.' };
  if (kind === 'btn_free' && !state.sento[freeField]) return { status: 0, result: 'The free bath is taken for today.' };
  if (Number(account.tokens || 0) < price) return { status: 0, result: 'You do not have enough tokens.' };
  account.tokens = Number(account.tokens || 0) - price;
  if (kind === 'btn_free') state.sento[freeField] = 0;
  return null;
}

const commands = {
  getData(who, state) {
    const s = settings(this);
    return {
      status: 1,
      data: {
        energy: state.energy, max_energy: Number(s.energy || 100),
        global_energy: state.globalEnergy, global_max_energy: Number(s.global_energy || 100),
        global_enemies: s.global_enemies || '',
      },
    };
  },
  startBattleCapture(who, state, [index]) {
    const boss = bossOf(index);
    const s = settings(this);
    if (boss === null || boss === GLOBAL) return { status: 2, result: 'There is no such boss.' };
    if (state.energy < START_ENERGY) return { status: 2, result: 'You do not have enough energy.' };
    state.energy -= START_ENERGY;
    state.battle = { code: crypto.randomBytes(6).toString('hex'), boss };
    return {
      status: 1, battle_code: state.battle.code, enemy_id: s.bosses[boss].enemy,
      missionBackgrounds: s.bosses.map((b) => b.background),
    };
  },
  startGlobalBattle(who, state, [index]) {
    const s = settings(this);
    if (bossOf(index) !== GLOBAL) return { status: 2, result: 'There is no such boss.' };
    if (state.globalEnergy < START_ENERGY) return { status: 2, result: 'You do not have enough energy.' };
    state.globalEnergy -= START_ENERGY;
    state.battle = { code: crypto.randomBytes(6).toString('hex'), boss: GLOBAL };
    return { status: 1, battle_code: state.battle.code, data: { global_enemies: s.global_enemies || '' } };
  },
  getBattleProgress({ character }, state, [index]) {
    const boss = bossOf(index);
    if (boss === null) return { status: 2, result: 'There is no such boss.' };
    return track(this, character, state, boss);
  },
  claimProgressReward({ character }, state, [index, milestone]) {
    const boss = bossOf(index);
    const j = Number(milestone);
    if (boss === null || !Number.isInteger(j) || j < 0 || j > 7) return { status: 2, result: 'No such reward.' };
    const shown = track(this, character, state, boss);
    if (state.claims[boss][j]) return { status: 2, result: 'You have already claimed this reward.' };
    if (shown.totalKills < Number(shown.killsRequired[j])) return { status: 2, result: 'Not enough kills yet.' };
    state.claims[boss][j] = 1;
    return track(this, character, state, boss, shown.rewards[j]);
  },
  restoreEnergy({ account }, state) {
    return restore(this, account, state, 'energy', 'energy');
  },
  restoreGlobalEnergy({ account }, state) {
    return restore(this, account, state, 'globalEnergy', 'global_energy');
  },
  getPointRewardsData({ character }, state) {
    return pointRewards(this, character, state);
  },
  claimPointReward({ character }, state, [index]) {
    const i = Number(index);
    const s = settings(this);
    const thresholds = s.point_thresholds || [];
    if (!Number.isInteger(i) || i < 0 || i >= thresholds.length) return { status: 2, result: 'No such reward.' };
    if (state.pointClaims[i]) return { status: 2, result: 'You have already claimed this reward.' };
    if (state.points < thresholds[i]) return { status: 2, result: 'You do not have enough points.' };
    state.pointClaims[i] = 1;
    return pointRewards(this, character, state, { reward: [gendered(s.point_rewards[i], summary(character))] });
  },
  getRanking({ character }, state) {
    const s = settings(this);
    const own = { character_name: summary(character).character_name || 'You', points: state.points,
      character_rank: Number(summary(character).character_rank || 1) };
    const rows = [...(s.ranking || []), own].sort((a, b) => Number(b.points) - Number(a.points));
    return { status: 1, data: rows, rank: rows.indexOf(own) + 1, score: state.points, timeleft: Number(s.ranking_seconds ?? -1) };
  },
  getRankingRewards({ character }) {
    return (settings(this).ranking_rewards || []).map((id) => gendered(id, summary(character)));
  },
  getPackageData({ character }, state, [screen]) {
    const packs = (settings(this).packages || {})[String(screen)];
    if (!packs) return { status: 2, result: 'There is no such package.' };
    const data = {};
    packs.forEach((p, i) => { data[`pack_${i}`] = state.packages[screen][i]; });
    return { status: 1, data, rewards: packs.flatMap((p) => p.rewards).map((id) => gendered(id, summary(character))) };
  },
  buyPackage({ account, character }, state, [screen, index]) {
    const packs = (settings(this).packages || {})[String(screen)];
    const i = Number(index);
    if (!packs || !packs[i]) return { status: 2, result: 'There is no such package.' };
    if (state.packages[screen][i]) return { status: 2, result: 'You already bought this package.' };
    if (Number(account.tokens || 0) < packs[i].price) return { status: 2, result: 'You do not have enough tokens.' };
    account.tokens = Number(account.tokens) - packs[i].price;
    state.packages[screen][i] = true;
    return { status: 1, package_index: i, tokens_cost: packs[i].price,
      rewards: packs[i].rewards.map((id) => gendered(id, summary(character))) };
  },
  getSkillTrainingData(who, state) {
    const t = settings(this).skill_training || {};
    const data = {};
    state.tiers.forEach((owned, i) => { data[`pack_${i}`] = owned; });
    return { status: 1, data, rewards: t.skills || [], tokens_cost: t.tokens_cost || [] };
  },
  buySkillFromTraining({ account, character }, state, [, index]) {
    const t = settings(this).skill_training || {};
    const i = Number(index);
    if (!Number.isInteger(i) || i < 0 || i >= state.tiers.length) return { status: 2, result: 'There is no such skill.' };
    if (state.tiers[i]) return { status: 2, result: 'You already own this skill.' };
    if (i > 0 && !state.tiers[i - 1]) return { status: 2, result: 'Learn the skill before it first.' };
    const full = Number(t.tokens_cost[i]);
    const price = Number(account.account_type) === 0 ? full : Math.trunc(full / 2 - 1);
    if (Number(account.tokens || 0) < price) return { status: 2, result: 'You do not have enough tokens.' };
    account.tokens = Number(account.tokens) - price;
    state.tiers[i] = true;
    const owned = require('../lib/skills').skillState(this, character).owned;
    const old = i > 0 ? t.skills[i - 1] : '';
    if (old && owned.includes(old)) owned.splice(owned.indexOf(old), 1);
    if (!owned.includes(t.skills[i])) owned.push(t.skills[i]);
    return { status: 1, tokens_cost: price, oldSkillId: old, rewards: [t.skills[i]] };
  },
  getSentoData(who, state) {
    return { status: 1, data: sentoRecord(state) };
  },
  startNinjaSento({ account }, state, [kind]) {
    const refused = bath(account, state, kind, 'ninjaFree');
    if (refused) return refused;
    state.sento.until = now() + Number((settings(this).sento || {}).seconds || 3600);
    state.sento.type = kind === 'btn_free' ? 'free' : 'token';
    return { status: 1, data: sentoRecord(state),
      extraData: { type: kind, message: 'Your ninja is relaxing in the bath: double XP for an hour.' } };
  },
  startPetSento({ account, character }, state, [kind, petId]) {
    const pet = require('../lib/pets').petsOf(this, character).find((p) => Number(p.pet_id) === Number(petId));
    if (!pet) return { status: 0, result: 'You do not own this pet.' };
    const refused = bath(account, state, kind, 'petFree');
    if (refused) return refused;
    const xp = Number((settings(this).sento || {}).pet_xp || 500);
    pet.pet_xp = Number(pet.pet_xp || 0) + xp;
    return { status: 1, data: sentoRecord(state),
      extraData: { type: kind, message: `${pet.pet_name || 'Your pet'} enjoyed the bath: ${xp} pet XP.` } };
  },
};

// The three draws' sub-commands: the card-and-box gacha, the lucky choice and the ice cream (lib/anniversaryDraws.js).
Object.assign(commands, require('../lib/anniversaryDraws').commands);

function restore(ctx, account, state, field, cap) {
  if (Number(account.tokens || 0) < RESTORE_PRICE) return { status: 2, result: 'You do not have enough tokens.' };
  account.tokens = Number(account.tokens) - RESTORE_PRICE;
  state[field] = Number(settings(ctx)[cap] || 100);
  return { status: 1, energy: state[field], account_tokens: account.tokens };
}

// [sub-command, [character id, session key, ...]] -> the sub-command's answer.
exports.executeService = (args, ctx) => {
  const [command, list] = params(args);
  const inner = Array.isArray(list) ? list : [];
  const who = caller(ctx, [inner], false);
  let answer;
  if (!Object.prototype.hasOwnProperty.call(commands, command)) answer = { status: 2, result: 'Unknown command.' };
  else if (!who) answer = INVALID;
  else answer = commands[command].call(ctx, who, stateOf(ctx, who.character), who.rest);
  received(ctx).push({ call: `${SERVICE}.${command}`, args: inner, answer });
  return answer;
};
