// The tower of the local server (<fixtures>/kojima_tower.json): each character's cleared floor, the pay and drops of
// each floor, and a battle start whose code the reply's hash covers (SHA-256 of char id, code and floor). A won
// finish of the started floor ("KojimaTower.finishBattle", checked by lib/finish.js) clears it and pays its gold,
// XP and first drop. What each call received is kept for DevServer.eventCalls.
'use strict';
const crypto = require('crypto');
const { caller, seedOf, INVALID } = require('../lib/days');
const { grantEntry } = require('../lib/grants');
const { received } = require('../lib/eventCalls');
const { params } = require('../lib/session');
const { answerFinish } = require('../lib/finish');

const sha256 = (text) => crypto.createHash('sha256').update(text).digest('hex');

function fixture(ctx) {
  return ctx.readFixture('kojima_tower.json') || {};
}

function tower(ctx, character) {
  if (!character.kojimaTower) {
    const seed = seedOf(fixture(ctx), character);
    character.kojimaTower = { completed: Number(seed.completed_floor || 0), started: null };
  }
  return character.kojimaTower;
}

function maxFloor(ctx) {
  return Number(fixture(ctx).max_floor || 100);
}

function floorOf(ctx, n) {
  const floors = fixture(ctx).floors || [];
  return floors[Math.min(n, floors.length) - 1] || { gold: 0, xp: 0, drops: [], enemies: [] };
}

function pay(ctx, n) {
  const f = floorOf(ctx, n);
  return { floor: n, gold: Number(f.gold || 0), xp: Number(f.xp || 0), drops: f.drops || [] };
}

function note(ctx, method, args, answer) {
  received(ctx).push({ call: `KojimaTower.${method}`, args, answer });
  return answer;
}

// [character id, session key] -> the climb and the pay of the floor to show (the frontier, within the tower).
exports.getData = (args, ctx) => {
  const who = caller(ctx, args);
  if (!who) return note(ctx, 'getData', params(args), INVALID);
  const state = tower(ctx, who.character);
  const shown = Math.min(state.completed + 1, maxFloor(ctx));
  return note(ctx, 'getData', params(args), {
    status: 1, max_floor: maxFloor(ctx), completed_floor: state.completed, ...pay(ctx, shown),
  });
};

// [character id, session key, floor] -> that floor's pay.
exports.getFloor = (args, ctx) => {
  const who = caller(ctx, args);
  const list = params(args);
  if (!who) return note(ctx, 'getFloor', list, INVALID);
  const n = Number(list[2]);
  if (!Number.isInteger(n) || n < 1 || n > maxFloor(ctx)) return note(ctx, 'getFloor', list, { status: 2, result: 'There is no such floor.' });
  return note(ctx, 'getFloor', list, { status: 1, ...pay(ctx, n) });
};

// [character id, floor, session key] -> a battle code, its hash, the background and the floor's enemies.
exports.startBattle = (args, ctx) => {
  const list = params(args);
  const [charId, floor, session] = list;
  const who = caller(ctx, [charId, session]);
  if (!who) return note(ctx, 'startBattle', list, INVALID);
  const state = tower(ctx, who.character);
  const n = Number(floor);
  if (!Number.isInteger(n) || n < 1 || n > maxFloor(ctx)) return note(ctx, 'startBattle', list, { status: 2, result: 'There is no such floor.' });
  if (n > state.completed + 1) return note(ctx, 'startBattle', list, { status: 2, result: 'Clear the floors below first.' });
  const code = crypto.randomBytes(5).toString('hex');
  state.started = { floor: n, code };
  return note(ctx, 'startBattle', list, {
    status: 1, code, hash: sha256(`${charId}${code}${n}`), bg: fixture(ctx).bg || 'mission_1', enemies: floorOf(ctx, n).enemies || [],
  });
};

// What a won finish pays, once lib/finish.js has checked its session, payload and digest: the started floor is
// cleared, its gold, XP and first drop granted. A finish of no started floor pays nothing.
function settle(ctx, character, named) {
  const state = tower(ctx, character);
  const started = state.started;
  if (!started || started.code !== String(named.code) || started.floor !== Number(named.floor)) return null;
  state.started = null;
  state.completed = Math.max(state.completed, started.floor);
  const floor = pay(ctx, started.floor);
  const drop = floor.drops.find((id) => id);
  if (drop) grantEntry(ctx, {}, character, drop);
  return { xp: floor.xp, gold: floor.gold, items: drop ? [drop] : [] };
}

// [character id, floor, code, digest, session key, payload] -> the floor's pay (lib/finish.js checks the call).
exports.finishBattle = (args, ctx) => answerFinish('KojimaTower.finishBattle', args, ctx, settle);
