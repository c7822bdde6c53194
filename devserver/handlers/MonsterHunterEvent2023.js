// The monster hunter event of the local server: one boss (the phantom of the fixed enemy rows), an energy out of 100
// that each start spends 3 of, a start whose request hash is the SHA-256 of char_id and the boss id, and the
// engine's finish of a won battle, checked as every finish is. What each call received is kept for
// DevServer.eventCalls.
'use strict';
const crypto = require('crypto');
const { answerFinish } = require('../lib/finish');
const { caller } = require('../lib/resets');
const { received } = require('../lib/eventCalls');
const { params } = require('../lib/session');

const SERVICE = 'MonsterHunterEvent2023';
const BOSS = 'ene_9201';
const ENERGY = 100;
const COST = 3;
const sha256 = (text) => crypto.createHash('sha256').update(text, 'utf8').digest('hex');

function state(character) {
  if (!character.monsterHunter) character.monsterHunter = { energy: ENERGY, code: null };
  return character.monsterHunter;
}

function note(ctx, method, args, answer) {
  received(ctx).push({ call: `${SERVICE}.${method}`, args, answer });
  return answer;
}

// [character id, session key] -> the energy and the boss.
exports.getEventData = (args, ctx) => {
  const who = caller(ctx, args, false);
  if (!who) return note(ctx, 'getEventData', params(args), { status: 0, error: '2000' });
  return note(ctx, 'getEventData', params(args), { status: 1, energy: state(who.character).energy, boss_id: BOSS });
};

// [character id, boss id, hash, session key] -> a battle code and its check.
exports.startBattle = (args, ctx) => {
  const list = params(args);
  const [charId, bossId, hash, session] = list;
  const who = caller(ctx, [charId, session], false);
  if (!who) return note(ctx, 'startBattle', list, { status: 0, error: '2000' });
  const s = state(who.character);
  let answer;
  if (String(bossId) !== BOSS) answer = { status: 2, result: 'This boss is not part of the event.' };
  else if (String(hash) !== sha256(`${charId}${bossId}`)) answer = { status: 2, result: 'Invalid battle request.' };
  else if (s.energy < COST) answer = { status: 2, result: 'You do not have enough energy.' };
  else {
    s.energy -= COST;
    s.code = crypto.randomBytes(5).toString('hex');
    answer = { status: 1, code: s.code, hash: sha256(`${bossId}${s.code}${charId}`) };
  }
  return note(ctx, 'startBattle', list, answer);
};

exports.finishBattle = async (args, ctx) => note(ctx, 'finishBattle', params(args), await answerFinish(`${SERVICE}.finishBattle`, args, ctx));
