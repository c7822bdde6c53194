// The older hunting house: the hunts left per boss (eight bosses), the reset of the hunts for 50 tokens, and the
// start of a hunt, which spends one hunt against the boss. State per character for the run.
'use strict';
const crypto = require('crypto');
const { params, sessionCharacter } = require('../lib/session');

const BOSSES = 8;
const HUNTS = 3;
const PRICE = 50;

function tokensOf(ctx, character) {
  if (character.tokens === undefined) character.tokens = Number((ctx.readFixture('character_data.json') || {}).tokens || 0);
  return character.tokens;
}

function hunts(character) {
  if (!character.hunts) character.hunts = new Array(BOSSES).fill(HUNTS);
  return character.hunts;
}

// [session key, character id] -> the hunts left, texts joined by ",".
exports.getData = (args, ctx) => {
  const [sessionkey, charId] = params(args);
  const character = sessionCharacter(ctx, charId, sessionkey);
  if (!character) return { status: 0, error_code: 'Invalid session' };
  return { status: 1, data: hunts(character).join(',') };
};

// [session key, character id] -> every boss's hunts back to full for 50 tokens; status 2 for too few tokens.
exports.buyTries = (args, ctx) => {
  const [sessionkey, charId] = params(args);
  const character = sessionCharacter(ctx, charId, sessionkey);
  if (!character) return { status: 0, error_code: 'Invalid session' };
  if (tokensOf(ctx, character) < PRICE) return { status: 2 };
  character.tokens -= PRICE;
  character.hunts = new Array(BOSSES).fill(HUNTS);
  return { status: 1, data: character.hunts.join(',') };
};

// [character id, boss number, session key] -> a battle code, or status 2 with a text when no hunt is left.
exports.startHunting = (args, ctx) => {
  const [charId, boss, sessionkey] = params(args);
  const character = sessionCharacter(ctx, charId, sessionkey);
  if (!character) return { status: 0, error: 'Invalid session' };
  const number = Number(boss);
  if (!Number.isInteger(number) || number < 0 || number >= BOSSES) return { status: 0, error: 'Unknown boss' };
  const left = hunts(character);
  if (left[number] <= 0) return { status: 2, result: 'No hunts left against this boss today.' };
  left[number] -= 1;
  return { status: 1, code: crypto.randomBytes(5).toString('hex') };
};
