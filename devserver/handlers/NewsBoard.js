// The news board's reward claims. A character with a news board (its record's `news_board` in accounts.json names
// devserver/fixtures/news_board.json) may claim each reward of its slides once per run; the tokens are added to
// the character's balance for this run.
'use strict';
const { params, sessionCharacter } = require('../lib/session');

function claimedRewards(ctx) {
  if (!ctx.state.newsClaims) ctx.state.newsClaims = new Set();
  return ctx.state.newsClaims;
}

// The reward of an id among the board's slides, or none.
function reward(ctx, id) {
  const board = ctx.readFixture('news_board.json') || {};
  for (const slide of board.banners || [])
    for (const button of slide.buttons || [])
      if (button.claim !== undefined && String(button.claim) === String(id)) return { paid: slide.paid || 0 };
  return undefined;
}

// [character id, session key, reward id] -> the tokens paid, or a refusal when the reward is unknown or claimed.
exports.claim = (args, ctx) => {
  const [charId, sessionkey, id] = params(args);
  const character = sessionCharacter(ctx, charId, sessionkey);
  if (!character) return { status: 0, error: 'Invalid session' };
  const found = reward(ctx, id);
  if (!found) return { status: 0, error: 'That reward is not available.' };
  const key = `${character.char_id}:${id}`;
  if (claimedRewards(ctx).has(key)) return { status: 2, claimed: true };
  claimedRewards(ctx).add(key);
  const base = ctx.readFixture('character_data.json') || {};
  if (character.tokens === undefined) character.tokens = Number(base.tokens || 0);
  character.tokens += found.paid;
  return { status: 1, tokens: character.tokens, paid: found.paid, claimed: true };
};
