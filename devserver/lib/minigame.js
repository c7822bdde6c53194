// The minigames of the event services of the local server (the winter event's slimes, the summer event's lanterns):
// each character has a minigame energy of eight, a start spends one and answers a code, and a finish of that code
// is checked by its digest and answered with the event record's minigame prizes, which it grants, and the energy
// left. A refill costs 50 tokens. What each call received is kept for DevServer.eventCalls.
'use strict';
const crypto = require('crypto');
const { caller } = require('./resets');
const { setting } = require('./skills');
const { received } = require('./eventCalls');
const { params } = require('./session');
const { grantFor } = require('./grants');

const ENERGY = 8;
const REFILL_PRICE = 50;
const INVALID = { status: 0, error: 'Invalid session' };

// service: "ChristmasEvent2025"; record: the game data's key; finish: the finish call's argument names, in order;
// digest(values): the digest the client must have sent, from the named arguments.
function minigame({ service, record, finish, digest }) {
  const note = (ctx, method, args, answer) => {
    received(ctx).push({ call: `${service}.${method}`, args, answer });
    return answer;
  };
  const state = (character) => {
    const key = `${service}:minigame`;
    if (!character[key]) character[key] = { energy: ENERGY, code: null, played: 0 };
    return character[key];
  };
  const withCaller = (method, body) => (args, ctx) => {
    const who = caller(ctx, args, false);
    if (!who) return note(ctx, method, params(args), INVALID);
    return note(ctx, method, params(args), body(who, state(who.character), ctx, params(args)));
  };
  const prizes = (ctx, character) => {
    const gender = String((character.summary || {}).character_gender || 0);
    return ((setting(ctx, record) || {}).minigame || []).map((id) => String(id).replace('%s', gender));
  };

  return {
    getMinigameData: withCaller('getMinigameData', (who, s) => ({ status: 1, energy: s.energy, played: s.played })),

    startMinigame: withCaller('startMinigame', (who, s) => {
      if (s.energy < 1) return { status: 2, result: 'You do not have enough energy.' };
      s.energy -= 1;
      s.code = crypto.randomBytes(5).toString('hex');
      // The winter menu reads `code`, the summer menu `battle_code` and the energy left.
      return { status: 1, code: s.code, battle_code: s.code, energy: s.energy };
    }),

    refillMinigameEnergy: withCaller('refillMinigameEnergy', ({ account }, s) => {
      if (Number(account.tokens || 0) < REFILL_PRICE) return { status: 2, result: 'You do not have enough tokens.' };
      account.tokens = Number(account.tokens) - REFILL_PRICE;
      s.energy = ENERGY;
      return { status: 1, energy: s.energy };
    }),

    finishMinigame: withCaller('finishMinigame', (who, s, ctx, list) => {
      const values = {};
      finish.forEach((name, i) => { values[name] = list[i]; });
      if (!s.code) return { status: 2, result: 'This game was not started.' };
      values.code = values.code === undefined ? s.code : values.code;
      if (String(values.code) !== s.code || String(values.digest) !== digest({ ...values, code: s.code }))
        return { status: 2, result: 'Invalid game result.' };
      s.code = null;
      s.played += 1;
      const rewards = prizes(ctx, who.character);
      for (const prize of rewards) grantFor(ctx, who, prize);
      return { status: 1, current_energy: s.energy, rewards };
    }),
  };
}

module.exports = { minigame };
