// What the local server's daily screens share: the signed-in caller of a call, and each character's record of the
// day under a name of the run's state, made from the character's seed the first time it is asked for.
'use strict';
const { params, sessionAccount, sessionCharacter } = require('./session');

// [character id, session key, ...] -> { account, character, args }, or null for a session that does not hold.
function caller(ctx, args) {
  const list = params(args);
  const account = sessionAccount(ctx, list[1]);
  const character = sessionCharacter(ctx, list[0], list[1]);
  return account && character ? { account, character, args: list } : null;
}

// A fixture's seed for the character: its entry under "characters" by id, else the fixture's "default", else {}.
function seedOf(fixture, character) {
  return (fixture.characters || {})[String(character.char_id)] || fixture.default || {};
}

// The character's record kept under ctx.state[name], made by make(character) the first time.
function dayOf(ctx, name, character, make) {
  if (!ctx.state[name]) ctx.state[name] = new Map();
  const key = String(character.char_id);
  if (!ctx.state[name].has(key)) ctx.state[name].set(key, make(character));
  return ctx.state[name].get(key);
}

const INVALID = { status: 0, error: 'Invalid session' };

module.exports = { caller, seedOf, dayOf, INVALID };
