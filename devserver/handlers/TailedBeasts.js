// The tailed-beast packs of the local server: "TailedBeasts.executeService" with [sub-command, [character id,
// session key, ...]]. Ten packs, one a page (the fourth anniversary's pet offers); a pack costs its price in tokens
// (fixtures/anniversary_4th.json: the free account's and the others' price), is bought once, and a locked pack is
// not for sale. What each call received is kept for DevServer.eventCalls.
'use strict';
const { caller } = require('../lib/resets');
const { received } = require('../lib/eventCalls');
const { params } = require('../lib/session');

const PACKS = 10;
const settings = (ctx) => (ctx.readFixture('anniversary_4th.json') || {}).tailed_beasts || {};

function stateOf(ctx, character) {
  if (!character.tailed_beasts) {
    const s = settings(ctx);
    character.tailed_beasts = Array.from({ length: PACKS }, (_, i) => ((s.owned || []).includes(i) ? 1 : 0));
  }
  return character.tailed_beasts;
}

const priceOf = (ctx, account) => {
  const s = settings(ctx);
  return Number(account.account_type) === 0 ? Number(s.free_price || 6999) : Number(s.premium_price || 5999);
};

const commands = {
  getData({ account, character }) {
    const s = settings(this);
    return {
      status: 1,
      package_status: stateOf(this, character).slice(),
      packs: Array.from({ length: PACKS }, (_, i) => ({ price: 0, locked: (s.locked || []).includes(i) })),
    };
  },
  buyPack({ account, character }, [page]) {
    const i = Number(page);
    if (!Number.isInteger(i) || i < 0 || i >= PACKS) return { status: 0, error: 'Unknown pack' };
    if ((settings(this).locked || []).includes(i)) return { status: 0, error: 'Pack locked' };
    const owned = stateOf(this, character);
    if (owned[i]) return { status: 3 };
    const price = priceOf(this, account);
    if (Number(account.tokens || 0) < price) return { status: 2 };
    account.tokens = Number(account.tokens) - price;
    owned[i] = 1;
    return { status: 1, account_tokens: account.tokens };
  },
};

exports.executeService = (args, ctx) => {
  const [command, list] = params(args);
  const inner = Array.isArray(list) ? list : [];
  const who = caller(ctx, [inner], false);
  let answer;
  if (!Object.prototype.hasOwnProperty.call(commands, command)) answer = { status: 0, error: 'Unknown command' };
  else if (!who) answer = { status: 0, error: 'Invalid session' };
  else answer = commands[command].call(ctx, who, who.rest);
  received(ctx).push({ call: `TailedBeasts.${command}`, args: inner, answer });
  return answer;
};
