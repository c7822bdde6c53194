// The Halloween event of the local server (the game data's "halloween2025" record: its bosses, battle milestones,
// training and gacha). Each character has eight hearts of energy, kills per boss, a count of battles and eight
// battle milestones. A start (lib/eventBattle.js) spends a heart and counts a battle; the last boss is locked until
// every other boss was beaten once; a won finish counts a kill of its boss. A refill costs 50 tokens. The gacha
// machine is lib/gacha.js's. What each call received is kept for DevServer.eventCalls.
'use strict';
const { eventMachine } = require('../lib/gacha');
const { killsEvent } = require('../lib/bossEvent');

const SERVICE = 'HalloweenEvent2025';
const RECORD = 'halloween2025';

function finalUnlocked(ids, state) {
  return ids.slice(0, -1).every((id) => Number(state.kills[id] || 0) > 0);
}

const event = killsEvent({
  service: SERVICE,
  record: RECORD,
  hearts: 8,
  key: 'halloween',
  digest: 'sha256',
  lock: (state, bossId, ids) =>
    bossId === ids[ids.length - 1] && !finalUnlocked(ids, state)
      ? { status: 2, result: 'Defeat the other bosses first.' }
      : null,
});
const { withCaller } = event;

// [character id, session key] -> energy, kills per boss and the last boss's lock.
exports.getBattleData = withCaller('getBattleData', (who, state, ctx) => {
  const ids = event.bossIds(ctx);
  const kills = {};
  for (const id of ids) kills[id] = Number(state.kills[id] || 0);
  return { status: 1, energy: state.energy, kill_counts: kills, final_boss_unlocked: finalUnlocked(ids, state) };
});

// refillEnergy, startBattle, finishBattle, getBonusRewards and claimBonusRewards: lib/bossEvent.js's killsEvent.
Object.assign(exports, event.handlers);

Object.assign(exports, eventMachine(SERVICE, RECORD));

// [character id, session key] -> the first training offer, at the account's price.
exports.buySkill = require('../lib/eventTraining').buySkill(SERVICE, RECORD, { withIndex: false, chainBack: false });
