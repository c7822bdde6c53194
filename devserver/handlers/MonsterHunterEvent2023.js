// The monster hunter event of the local server: the boss of the game data's "monster_hunter" record whose level
// lies in the range its screen promises (the character's level to five above; else the nearest), an energy out of
// 100 that each start spends 3 of, a start whose request hash is the SHA-256 of char_id and the boss id, and the
// engine's finish of a won battle, checked as every finish is and paid by the boss's row (lib/bossRewards.js). What
// each call received is kept for DevServer.eventCalls.
'use strict';
const crypto = require('crypto');
const { answerFinish } = require('../lib/finish');
const { payBoss } = require('../lib/bossRewards');
const { caller } = require('../lib/resets');
const { received } = require('../lib/eventCalls');
const { params } = require('../lib/session');
const { gameDataFile, setting } = require('../lib/skills');

const SERVICE = 'MonsterHunterEvent2023';
const RECORD = 'monster_hunter';
const LEVEL_SPAN = 5;
const ENERGY = 100;
const COST = 3;
const sha256 = (text) => crypto.createHash('sha256').update(text, 'utf8').digest('hex');

function state(character) {
  if (!character.monsterHunter) character.monsterHunter = { energy: ENERGY, code: null };
  return character.monsterHunter;
}

// The boss for a character of that level: the record's boss whose enemy level lies within the span above it, else
// the one nearest to it.
function bossFor(ctx, level) {
  const enemies = gameDataFile(ctx, 'enemy') || [];
  const levelOf = (id) => Number((enemies.find((e) => e && e.id === id) || {}).level) || 0;
  const ids = ((setting(ctx, RECORD) || {}).bosses || []).map((b) => String((b.id || [])[0]));
  const distance = (id) => {
    const l = levelOf(id);
    return l < level ? level - l : l > level + LEVEL_SPAN ? l - level - LEVEL_SPAN : 0;
  };
  return ids.reduce((best, id) => (best === undefined || distance(id) < distance(best) ? id : best), undefined) || '';
}

function note(ctx, method, args, answer) {
  received(ctx).push({ call: `${SERVICE}.${method}`, args, answer });
  return answer;
}

// [character id, session key] -> the energy and the boss.
exports.getEventData = (args, ctx) => {
  const who = caller(ctx, args, false);
  if (!who) return note(ctx, 'getEventData', params(args), { status: 0, error: '2000' });
  const boss = bossFor(ctx, Number(who.character.summary.character_level) || 1);
  return note(ctx, 'getEventData', params(args), { status: 1, energy: state(who.character).energy, boss_id: boss });
};

// [character id, boss id, hash, session key] -> a battle code and its check.
exports.startBattle = (args, ctx) => {
  const list = params(args);
  const [charId, bossId, hash, session] = list;
  const who = caller(ctx, [charId, session], false);
  if (!who) return note(ctx, 'startBattle', list, { status: 0, error: '2000' });
  const s = state(who.character);
  let answer;
  if (String(bossId) !== bossFor(ctx, Number(who.character.summary.character_level) || 1))
    answer = { status: 2, result: 'This boss is not part of the event.' };
  else if (String(hash) !== sha256(`${charId}${bossId}`)) answer = { status: 2, result: 'Invalid battle request.' };
  else if (s.energy < COST) answer = { status: 2, result: 'You do not have enough energy.' };
  else {
    s.energy -= COST;
    s.code = crypto.randomBytes(5).toString('hex');
    s.boss = String(bossId);
    answer = { status: 1, code: s.code, hash: sha256(`${bossId}${s.code}${charId}`) };
  }
  return note(ctx, 'startBattle', list, answer);
};

// The engine's finish of a won battle of the code started, paid by its boss's row.
exports.finishBattle = async (args, ctx) => {
  const settle = (ctx2, character, named) => {
    const s = state(character);
    const who = caller(ctx, [named.charId, named.session], false);
    if (!who || !s.code || s.code !== String(named.code)) return null;
    s.code = null;
    return payBoss(ctx, who, RECORD, s.boss);
  };
  return note(ctx, 'finishBattle', params(args), await answerFinish(`${SERVICE}.finishBattle`, args, ctx, settle));
};
