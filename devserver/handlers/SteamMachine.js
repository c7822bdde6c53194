// Chakra Flow, the pipe puzzle of mission msn_110, on the local server. A start deals the one board of this server:
// a channel along row 0 and down column 8, four of whose tiles stand a quarter turn off (tiles 3, 8, 44 and 80), in
// a field of other tiles, with 12 chances. A finish replays the turns it is sent on the dealt board and judges
// whether the channels then lead from the source (left of tile 0) to the seal (right of tile 80): a connected board
// pays 5 SS. What each call received is kept for DevServer.eventCalls.
'use strict';
const crypto = require('crypto');
const { received } = require('../lib/eventCalls');
const { caller } = require('../lib/resets');
const { params } = require('../lib/session');

const N = 9;
const TILES = N * N;
const STRAIGHT = 1;
const ELBOW = 2;
const CHANCES = 12;
const SS_GAIN = 5;

function note(ctx, method, args, answer) {
  received(ctx).push({ call: `SteamMachine.${method}`, args, answer });
  return answer;
}

// The dealt board: the solved channel, then the four tiles turned back by one.
function board() {
  const types = [];
  const rots = [];
  for (let i = 0; i < TILES; i += 1) {
    types.push((i * 7) % 3 === 0 ? STRAIGHT : ELBOW);
    rots.push((i * 5) % 4);
  }
  for (let c = 0; c < N - 1; c += 1) { types[c] = STRAIGHT; rots[c] = 0; }
  types[8] = ELBOW; rots[8] = 0;
  for (let r = 1; r < N - 1; r += 1) { types[r * N + 8] = STRAIGHT; rots[r * N + 8] = 1; }
  types[80] = ELBOW; rots[80] = 2;
  for (const i of [3, 8, 44, 80]) rots[i] = (rots[i] + 3) % 4;
  return { types, rots };
}

// Opening bits: 1 left, 2 up, 4 right, 8 down; a straight opens left and right, an elbow left and down.
function opens(type, rot) {
  const base = type === STRAIGHT ? 1 | 4 : 1 | 8;
  return ((base << rot) | (base >> (4 - rot))) & 15;
}

function step(i, d) {
  if (d === 0) return i % N === 0 ? -1 : i - 1;
  if (d === 1) return i < N ? -1 : i - N;
  if (d === 2) return i % N === N - 1 ? -1 : i + 1;
  return i >= TILES - N ? -1 : i + N;
}

function connected(types, rots) {
  const open = (i) => opens(types[i], rots[i]);
  if (!(open(0) & 1)) return false;
  const seen = new Set([0]);
  const stack = [0];
  while (stack.length) {
    const at = stack.pop();
    if (at === TILES - 1 && (open(at) & 4)) return true;
    for (let d = 0; d < 4; d += 1) {
      if (!(open(at) & (1 << d))) continue;
      const next = step(at, d);
      if (next < 0 || seen.has(next) || !(open(next) & (1 << ((d + 2) % 4)))) continue;
      seen.add(next);
      stack.push(next);
    }
  }
  return false;
}

// [character id, session key] -> the board's code, kinds, rotations and chances.
exports.start = (args, ctx) => {
  const list = params(args);
  const who = caller(ctx, list, false);
  if (!who) return note(ctx, 'start', list, { status: 0, error: 'Invalid session' });
  const dealt = board();
  who.character.steamMachine = { code: crypto.randomBytes(4).toString('hex'), ...dealt };
  return note(ctx, 'start', list, {
    status: 1, code: who.character.steamMachine.code, types: dealt.types.join(','), rots: dealt.rots.join(','),
    chances: CHANCES,
  });
};

// [character id, session key, code, turned tiles joined by ","] -> the judgement.
exports.finish = (args, ctx) => {
  const list = params(args);
  const who = caller(ctx, list, false);
  if (!who) return note(ctx, 'finish', list, { status: 0, error: 'Invalid session' });
  const dealt = who.character.steamMachine;
  const [code, turned] = who.rest;
  if (!dealt || String(code) !== dealt.code) return note(ctx, 'finish', list, { status: 2, result: 'This board has faded.' });
  delete who.character.steamMachine;
  const turns = String(turned || '').split(',').filter((t) => t !== '').map(Number);
  if (turns.length > CHANCES || turns.some((t) => !(Number.isInteger(t) && t >= 0 && t < TILES))) {
    return note(ctx, 'finish', list, { status: 2, result: 'These turns do not fit the board.' });
  }
  const rots = dealt.rots.slice();
  for (const t of turns) rots[t] = (rots[t] + 1) % 4;
  if (!connected(dealt.types, rots)) return note(ctx, 'finish', list, { status: 1, result: 'lose' });
  const summary = who.character.summary || (who.character.summary = {});
  summary.character_ss = Number(summary.character_ss || 0) + SS_GAIN;
  return note(ctx, 'finish', list, {
    status: 1, result: 'win', ss_gain: SS_GAIN, ss: summary.character_ss, tp: Number(summary.character_tp || 0),
    xp: Number(summary.character_xp || 0), gold: Number(summary.character_gold || 0),
    level: Number(summary.character_level || 1),
  });
};
