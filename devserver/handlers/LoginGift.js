// The login gift of the local server. A fixture character with a `login_gift` record (accounts.json) has that gift
// waiting until it is claimed, once per run; after that, and for every other character, no gift waits (a reply
// of status 1 with no rewards). The gift's rewards come with "LoginGift.getData", where the client adds them to
// what it shows; the claim grants them to the kept record (so the next figures the server sends hold them) and
// carries no further rewards.
'use strict';
const { grantEntry } = require('../lib/grants');
const { params, sessionAccount, sessionCharacter } = require('../lib/session');

function claimed(ctx) {
  if (!ctx.state.claimedGifts) ctx.state.claimedGifts = new Set();
  return ctx.state.claimedGifts;
}

function waitingGift(ctx, character) {
  const gift = character.login_gift;
  if (!gift || claimed(ctx).has(`${character.char_id}:${gift.gift_id}`)) return undefined;
  return gift;
}

// [character id, session key] -> the waiting gift, or none.
exports.getData = (args, ctx) => {
  const [charId, sessionkey] = params(args);
  const character = sessionCharacter(ctx, charId, sessionkey);
  if (!character) return { status: 0, error: 'Invalid session' };
  const gift = waitingGift(ctx, character);
  if (!gift) return { status: 1, rewards: [] };
  return {
    status: 1,
    gift_id: gift.gift_id,
    rewards: gift.rewards,
    theme: gift.theme || '',
    title: gift.title,
    message: gift.message,
  };
};

// [character id, session key, gift id] -> claimed, or refused when that gift is not waiting.
exports.claim = (args, ctx) => {
  const [charId, sessionkey, giftId] = params(args);
  const character = sessionCharacter(ctx, charId, sessionkey);
  if (!character) return { status: 0, error: 'Invalid session' };
  const gift = waitingGift(ctx, character);
  if (!gift || Number(giftId) !== gift.gift_id) return { status: 2, result: 'This gift is no longer available.' };
  claimed(ctx).add(`${character.char_id}:${gift.gift_id}`);
  const account = sessionAccount(ctx, sessionkey);
  for (const entry of gift.rewards || []) grantEntry(ctx, account, character, entry);
  return { status: 1, rewards: [] };
};
