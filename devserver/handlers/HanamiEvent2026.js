// The Hanami event of the local server on the game data's "hanami2026" record. Each character has ten hearts of
// energy, kills per boss, a count of battles, eight battle milestones and the package once bought. The third boss
// is locked (`ene_2122` "locked") until the first two were each beaten once. A start (lib/eventBattle.js, the
// digest kit's hash) spends a heart and counts a battle; a won finish counts a kill of its boss. A refill costs 50
// tokens; the training sells a tier in the place of the one before it; the package is sold once at the account's
// price and the reply carries the new token balance. What each call received is kept for DevServer.eventCalls.
'use strict';
const { killsEvent } = require('../lib/bossEvent');
const { sell } = require('../lib/packages');

const SERVICE = 'HanamiEvent2026';
const RECORD = 'hanami2026';

function thirdLocked(ids, state) {
  return !ids.slice(0, 2).every((id) => Number(state.kills[id] || 0) > 0);
}

const event = killsEvent({
  service: SERVICE,
  record: RECORD,
  hearts: 10,
  key: 'hanami',
  digest: 'revad',
  fresh: { bought: false },
  lock: (state, bossId, ids) =>
    bossId === ids[2] && thirdLocked(ids, state)
      ? { status: 2, result: 'You need to kill all previous bosses to unlock this boss.' }
      : null,
});
const { withCaller } = event;
const record = event.settings;

// [character id, session key] -> energy, the third boss's lock and whether the package was bought.
exports.getBattleData = withCaller('getBattleData', (who, state, ctx) => {
  const answer = { status: 1, energy: state.energy, package_bought: state.bought };
  if (thirdLocked(event.bossIds(ctx), state)) answer.ene_2122 = 'locked';
  return answer;
});

// refillEnergy, startBattle, finishBattle, getBonusRewards and claimBonusRewards: lib/bossEvent.js's killsEvent.
Object.assign(exports, event.handlers);

// [character id, session key, tier index] -> the tier's skill in the place of the one before it.
exports.buySkill = require('../lib/eventTraining').buySkill(SERVICE, RECORD, { withIndex: true, chainBack: true });

// [character id, session key] -> status only: the package may be shown.
exports.getPackage = withCaller('getPackage', () => ({ status: 1 }));

// [character id, session key] -> the package, once, at the account's price; the reply carries the new balance.
exports.buyItem = withCaller('buyItem', ({ account, character }, state, ctx) => {
  const pack = record(ctx).paket;
  if (!pack) return { status: 2, result: 'This package is not available.' };
  if (state.bought) return { status: 2, result: 'You have already bought this package.' };
  const price = Number((pack.price || [])[Number(account.account_type || 0) === 0 ? 0 : 1] || 0);
  const refused = sell(ctx, account, character, (pack.rewards || []).map(String), price);
  if (refused) return refused;
  state.bought = true;
  return { status: 1, account_tokens: Number(account.tokens) };
});
