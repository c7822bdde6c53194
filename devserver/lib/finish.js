// The finish calls of PvE battles, every mode and event: each call's argument list by name, the inputs of its
// result digest and how they are joined ("text": each as text; "held": as the client holds them, numbers added
// while they lead, as JavaScript's + does). A call is answered after its checks: the session, the payload (Base64
// of a JSON object with `status` and `items`), the digest, for a mission the battle code and mission of its start,
// and for a call that its handler settles the battle that handler started and what it pays: the handler's own
// remote method passes its settle function to answerFinish (the tower and the Kage path must, `settled`; the event
// boss battles pay their boss's row, lib/bossRewards.js). A finish that nothing settles pays nothing. Every call that
// passed or failed is kept, as it was received, for DevServer.finishCalls.
'use strict';
const { resultDigest } = require('./digest');
const { params, sessionCharacter } = require('./session');
const { battleCodeOf, forgetBattle } = require('./battleCodes');

const STANDARD = {
  args: ['charId', 'bossId', 'code', 'damage', 'digest', 'payload', 'session'],
  digest: ['charId', 'bossId', 'code', 'damage', 'payload'],
  join: 'text',
};
const BY_NUMBER = (own) => ({
  args: ['charId', own, 'code', 'digest', 'session', 'payload'],
  digest: [own, 'charId', 'code'],
  join: 'held',
});
const BY_BOSS_NUMBER = {
  args: ['charId', 'bossNum', 'code', 'digest', 'damage', 'session', 'payload'],
  digest: ['bossNum', 'charId', 'code', 'damage'],
  join: 'text',
};

const CALLS = {
  'BattleSystem.finishMission': {
    args: ['charId', 'missionId', 'code', 'digest', 'damage', 'session', 'payload', 'gradeS'],
    digest: ['missionId', 'charId', 'code', 'damage'],
    join: 'text',
    mission: true,
  },
  'FriendService.endBerantem': {
    args: ['charId', 'code', 'digest', 'session', 'payload'],
    digest: ['charId', 'code', 'session'],
    join: 'held',
  },
  'ShadowWar.executeService': {
    args: ['charId', 'session', 'code', 'damage', 'payload', 'digest', 'won'],
    digest: ['charId', 'code', 'damage', 'payload'],
    join: 'held',
    subCommand: 'finishBattle',
  },
  'DragonHuntEvent.finishBattle': {
    args: ['charId', 'bossId', 'code', 'digest', 'damage', 'session', 'payload', 'dhMode', 'capturedAt'],
    digest: ['charId', 'bossId', 'code', 'damage', 'payload', 'dhMode', 'capturedAt'],
    join: 'text',
  },
  // The tower pays what its handler says of the started floor.
  'KojimaTower.finishBattle': { ...BY_NUMBER('floor'), settled: true },
  'HuntingHouse.finishHunting': BY_NUMBER('zone'),
  'EudemonGarden.finishHunting': BY_NUMBER('eudemonNum'),
  'SalusEvent2023.finishBattle': BY_BOSS_NUMBER,
  'ThanksGivingEvent2023.finishExtremeBattle': BY_BOSS_NUMBER,
  'ValentineEvent2024.finishSpecialBattle': {
    args: ['charId', 'bossId', 'code', 'digest', 'damage', 'session', 'payload'],
    digest: ['bossId', 'charId', 'code', 'damage'],
    join: 'text',
  },
  'DeliveryEvent2024.finishBattle': {
    args: ['charId', 'bossId', 'code', 'damage', 'digest', 'payload', 'check', 'session'],
    digest: ['charId', 'bossId', 'code', 'damage', 'payload'],
    join: 'text',
  },
  'ChineseNewYear2025.finishBattle': {
    args: ['charId', 'bossId', 'code', 'digest', 'damage', 'session', 'payload', 'capturedAt'],
    digest: ['charId', 'bossId', 'code', 'damage', 'payload', 'capturedAt'],
    join: 'text',
  },
};
for (const call of [
  'ShadowCircusEvent2026.finishBattle', 'FortuneFestivalEvent.finishBattle', 'HanamiEvent2026.finishBattle',
  'MonsterHunterEvent2023.finishBattle', 'SummerEvent2024.finishSpecialBattle', 'PoseidonEvent2024.finishBattle',
  'ValentineEvent2025.finishBattle', 'AnniversaryEvent2026.finishBattle', 'AnniversaryEvent2026.finishSpecialMission',
  'RamadhanEvent2025.finishBattle', 'EasterEvent2026.finishBattle', 'WorldMasterGames2025.finishBattle',
  'SummerEvent2025.finishBattle', 'SummerEvent2026.finishBattle', 'IndependenceEvent2025.finishBattle',
  'YinYangEvent.finishBattle', 'HalloweenEvent2025.finishBattle', 'ConfrontingDeathEvent2025.finishBattle',
  'ThanksGivingEvent2025.finishBattle', 'ChristmasEvent2025.finishBattle', 'PhantomKyunokiEvent2026.finishBattle',
  'SpookyBatarizordEvent2026.finishBattle', 'WorldCupEvent2026.finishBattle', 'KageEvent.finishBattle',
]) {
  CALLS[call] = STANDARD;
}

// The Kage path's essence battles bring what its handler says of the started battle.
CALLS['KageEvent.finishBattle'] = { ...STANDARD, settled: true };

function isFinishCall(target) {
  return Object.prototype.hasOwnProperty.call(CALLS, target);
}

function joined(spec, named) {
  const inputs = spec.digest.map((name) => named[name]);
  if (spec.join === 'held') return inputs.reduce((a, b) => a + b);
  return inputs.map(String).join('');
}

function readPayload(text) {
  try {
    const record = JSON.parse(Buffer.from(String(text), 'base64').toString('utf8'));
    if (record && typeof record === 'object' && record.status && record.items) return record;
  } catch (err) {
    // not a payload
  }
  return null;
}

function received(ctx) {
  if (!ctx.state.finishCalls) ctx.state.finishCalls = [];
  return ctx.state.finishCalls;
}

// The rewards of a won mission: an entry of <fixtures>/finish.json ({ "missions": { id: { xp, gold, items } } })
// when it names the mission; else the mission's own row of the game data the server serves (its `rewards`: xp,
// gold, and the materials as items), which is what the mission board promises; else the fixture's "default".
function missionRewards(ctx, missionId) {
  const table = (ctx.readFixture('finish.json') || {}).missions || {};
  if (table[missionId]) return table[missionId];
  const row = missionRow(ctx, missionId);
  if (row && row.rewards && typeof row.rewards === 'object') {
    const items = Array.isArray(row.rewards.materials) ? row.rewards.materials.map(String) : [];
    return { xp: Number(row.rewards.xp || 0), gold: Number(row.rewards.gold || 0), items };
  }
  return table.default || { xp: 0, gold: 0, items: [] };
}

// The mission's row of the game data's mission file, or null.
function missionRow(ctx, missionId) {
  if (!ctx.state.missionRows) {
    const { gameDataFile } = require('./skills');
    const doc = gameDataFile(ctx, 'mission');
    const rows = Array.isArray(doc) ? doc : (doc && (doc.missions || doc.data)) || [];
    ctx.state.missionRows = new Map(rows.filter((r) => r && r.id).map((r) => [String(r.id), r]));
  }
  return ctx.state.missionRows.get(String(missionId)) || null;
}

// A won battle's rewards ({xp, gold, items}) added to the character: the answer of a finish call.
function grant(character, rewards) {
  const summary = character.summary || {};
  summary.character_xp = Number(summary.character_xp || 0) + Number(rewards.xp || 0);
  summary.character_gold = Number(summary.character_gold || 0) + Number(rewards.gold || 0);
  return {
    status: 1,
    xp: summary.character_xp,
    level: summary.character_level,
    level_up: false,
    result: [String(rewards.xp || 0), String(rewards.gold || 0), rewards.items || []],
  };
}

// The answer of a finish call. settle(ctx, character, named), which a settled call must have and any other may,
// gives the won battle's rewards ({xp, gold, items}), or null when the battle it names was not started.
function answerFinish(target, args, ctx, settle) {
  const spec = CALLS[target];
  if (spec.settled && !settle) throw new Error(`${target} is settled by its handler`);
  let list = params(args);
  if (spec.subCommand) {
    if (list[0] !== spec.subCommand || !Array.isArray(list[1])) return { status: 0, error: 'Unknown command' };
    list = list[1];
  }
  const named = {};
  spec.args.forEach((name, i) => {
    named[name] = list[i];
  });
  const input = joined(spec, named);
  const record = { call: target, args: list, named, digestInput: String(input), payload: readPayload(named.payload) };
  record.digestOk = String(named.digest) === resultDigest(String(input));
  received(ctx).push(record);
  const character = sessionCharacter(ctx, named.charId, named.session);
  if (!character) return (record.answer = { status: 0, error: 'Invalid session' });
  if (!record.payload || !record.digestOk) return (record.answer = { status: 2, result: 'Invalid battle result' });
  if (spec.mission) {
    const started = battleCodeOf(ctx, character.char_id);
    if (!started || started.code !== String(named.code) || started.missionId !== String(named.missionId)) {
      return (record.answer = { status: 2, result: 'This battle was not started' });
    }
    forgetBattle(ctx, character.char_id);
    return (record.answer = grant(character, missionRewards(ctx, String(named.missionId))));
  }
  if (settle) {
    const rewards = settle(ctx, character, named);
    if (!rewards) return (record.answer = { status: 2, result: 'This battle was not started' });
    return (record.answer = grant(character, rewards));
  }
  const summary = character.summary || {};
  return (record.answer = { status: 1, xp: summary.character_xp, level: summary.character_level, result: ['0', '0', []] });
}

module.exports = { isFinishCall, answerFinish, received, grant, missionRewards, missionRow };
