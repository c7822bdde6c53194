// The Path to Kage of the local server (<fixtures>/kage_event.json): each character follows at most one Kage for
// good, owns five kinds of essence and claims the followed Kage's fourteen missions in the tree's order, each for the
// essences it takes; the path complete, the advanced skill is sold for the account's price in tokens and the shop's
// essences. The essence battles spend stamina (refilled for tokens); a start is checked against the digest of char id,
// enemy id, enemy stats and agility, and a won finish of its code (lib/finish.js) brings essences of the Kage's kind.
// Every answer carries the whole state.
'use strict';
const { caller, seedOf, INVALID } = require('../lib/days');
const { grantEntry } = require('../lib/grants');
const { received } = require('../lib/eventCalls');
const { params } = require('../lib/session');
const { answerFinish } = require('../lib/finish');
const { resultDigest } = require('../lib/digest');
const crypto = require('crypto');

const PREREQ = [[], [0], [0], [1, 2], [3], [3], [4, 5], [6], [6], [7, 8], [9], [9], [10, 11], [12]];

function fixture(ctx) {
  return ctx.readFixture('kage_event.json') || {};
}

function stateOf(ctx, character) {
  if (!character.kageEvent) {
    const seed = seedOf(fixture(ctx), character);
    character.kageEvent = {
      kage: -1, owned: (seed.owned || [0, 0, 0, 0, 0]).map(Number), claimed: new Array(14).fill(false),
      owns_base: true, owns_advanced: false, stamina: Number(seed.stamina === undefined ? 10 : seed.stamina), battle: null,
    };
  }
  return character.kageEvent;
}

function kages(ctx) {
  const f = fixture(ctx);
  return (f.kages || []).map((k) => ({ ...k, missions: f.missions || [] }));
}

function answer(ctx, who, extra = {}) {
  const s = stateOf(ctx, who.character);
  return {
    status: 1, kage: s.kage, completed: s.kage >= 0 && s.claimed.every(Boolean), kages: kages(ctx),
    essences: fixture(ctx).essences || [], owned: s.owned, claimed: s.claimed, tokens: Number(who.account.tokens || 0),
    owns_base: s.owns_base, owns_advanced: s.owns_advanced, price_index: Number(who.account.account_type || 0) === 0 ? 0 : 1,
    battle_story: fixture(ctx).battle_story || '', stamina: s.stamina, stamina_max: Number(fixture(ctx).stamina_max || 10),
    battle_cost: Number(fixture(ctx).battle_cost || 1), refill_cost: Number(fixture(ctx).refill_cost || 20),
    ...extra,
  };
}

function note(ctx, method, args, reply) {
  received(ctx).push({ call: `KageEvent.${method}`, args, answer: reply });
  return reply;
}

function withCaller(method, body) {
  return (args, ctx) => {
    const list = params(args);
    const who = caller(ctx, list);
    if (!who) return note(ctx, method, list, INVALID);
    return note(ctx, method, list, body(who, stateOf(ctx, who.character), ctx, list));
  };
}

// [character id, session key] -> the state.
exports.getData = withCaller('getData', (who, s, ctx) => answer(ctx, who));

// [character id, session key, Kage index] -> the state with the Kage followed, once.
exports.selectKage = withCaller('selectKage', (who, s, ctx, list) => {
  const i = Number(list[2]);
  const k = kages(ctx)[i];
  if (s.kage >= 0) return { status: 2, result: 'You already follow a Kage.' };
  if (!k || !k.enabled) return { status: 2, result: 'This Kage cannot be followed.' };
  s.kage = i;
  return answer(ctx, who);
});

// [character id, session key, mission index] -> the state with the mission claimed, its essences spent and its
// reward granted.
exports.claimMission = withCaller('claimMission', (who, s, ctx, list) => {
  const m = Number(list[2]);
  const mission = (fixture(ctx).missions || [])[m];
  if (s.kage < 0) return { status: 2, result: 'Follow a Kage first.' };
  if (!mission || s.claimed[m]) return { status: 2, result: 'This mission cannot be claimed.' };
  if (!PREREQ[m].every((p) => s.claimed[p])) return { status: 2, result: 'Claim the missions before it first.' };
  const need = (mission.need || []).map(Number);
  if (need.some((n, e) => n > (s.owned[e] || 0))) return { status: 2, result: 'You do not have enough Kage Essence.' };
  need.forEach((n, e) => { s.owned[e] -= n; });
  s.claimed[m] = true;
  grantEntry(ctx, who.account, who.character, mission.reward);
  return answer(ctx, who, { reward: [mission.reward] });
});

// [character id, session key] -> the state with the advanced skill owned, its price and essences paid.
exports.buyAdvanced = withCaller('buyAdvanced', (who, s, ctx) => {
  const k = kages(ctx)[s.kage];
  if (!k || !s.claimed.every(Boolean)) return { status: 2, result: 'Complete the path first.' };
  if (s.owns_advanced) return { status: 2, result: 'You already own this skill.' };
  const shop = k.shop || {};
  const price = Number((shop.price || [])[Number(who.account.account_type || 0) === 0 ? 0 : 1] || 0);
  const essences = Number(shop.essences || 0);
  if (Number(who.account.tokens || 0) < price) return { status: 2, result: 'You do not have enough tokens.' };
  if (s.owned.some((n) => n < essences)) return { status: 2, result: 'You do not have enough Kage Essence.' };
  who.account.tokens = Number(who.account.tokens || 0) - price;
  s.owned = s.owned.map((n) => n - essences);
  s.owns_advanced = true;
  return answer(ctx, who, { reward: [shop.advanced] });
});

// [character id, session key, lineup index, agility, enemy stats, digest, Kage index] -> the enemies, a battle code and
// the background, one battle's stamina spent.
exports.startBattle = (args, ctx) => {
  const list = params(args);
  const [charId, session, lineupIndex, agility, stats, digest, kageIndex] = list;
  const who = caller(ctx, [charId, session]);
  if (!who) return note(ctx, 'startBattle', list, INVALID);
  const s = stateOf(ctx, who.character);
  const k = kages(ctx)[Number(kageIndex)];
  const lineup = k && (k.lineups || [])[Number(lineupIndex)];
  const f = fixture(ctx);
  let reply;
  if (s.kage < 0) reply = { status: 2, result: 'Follow a Kage first.' };
  else if (!k || k.enabled === false) reply = { status: 2, result: 'This Kage cannot be fought.' };
  else if (!lineup || !lineup.length) reply = { status: 2, result: 'There is no such lineup.' };
  else if (String(digest) !== resultDigest(`${charId}${lineup[0]}${stats}${agility}`)) reply = { status: 2, result: 'Invalid battle request.' };
  else if (s.stamina < Number(f.battle_cost || 1)) reply = { status: 2, result: 'You do not have enough stamina.' };
  else {
    s.stamina -= Number(f.battle_cost || 1);
    s.battle = { code: crypto.randomBytes(5).toString('hex'), kage: Number(kageIndex) };
    reply = { status: 1, enemies: lineup, code: s.battle.code, background: f.background || 'mission_1' };
  }
  received(ctx).push({ call: 'KageEvent.startBattle', args: list, digestInput: `${charId}${lineup ? lineup[0] : ''}${stats}${agility}`, answer: reply });
  return reply;
};

// [character id, session key] -> the state with full stamina, its price in tokens paid.
exports.refillStamina = withCaller('refillStamina', (who, s, ctx) => {
  const f = fixture(ctx);
  const price = Number(f.refill_cost || 20);
  if (Number(who.account.tokens || 0) < price) return { status: 2, result: 'You do not have enough tokens.' };
  who.account.tokens = Number(who.account.tokens || 0) - price;
  s.stamina = Number(f.stamina_max || 10);
  return answer(ctx, who);
});

// What a won finish brings, once lib/finish.js has checked it: the essences of the fought Kage's kind.
function settle(ctx, character, named) {
  const s = stateOf(ctx, character);
  if (!s.battle || s.battle.code !== String(named.code)) return null;
  const k = kages(ctx)[s.battle.kage] || {};
  const e = Number(k.essence || 0);
  const id = (fixture(ctx).essences || [])[e];
  const n = Number(fixture(ctx).battle_essences || 2);
  s.battle = null;
  if (id) s.owned[e] += n;
  return { xp: 0, gold: 0, items: id ? [`${id}:${n}`] : [] };
}

// [character id, boss id, code, damage, digest, payload, session key] -> the essences won (lib/finish.js checks
// the call).
exports.finishBattle = (args, ctx) => answerFinish('KageEvent.finishBattle', args, ctx, settle);
