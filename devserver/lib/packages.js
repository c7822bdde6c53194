// The token packages of the local server (fixtures/packages.json): the exotic sets and the Chunin and Ancestor
// packages. A sale takes the price off the account's tokens and grants every item in the character's gender: a
// skill is learned, anything else goes where lib/grants puts it.
'use strict';
const { params, sessionAccount, sessionCharacter } = require('./session');
const { grantEntry } = require('./grants');
const { skillState } = require('./skills');

function packages(ctx) {
  return ctx.readFixture('packages.json') || {};
}

// The account and character of a call [character id, session key, ...rest].
function session(args, ctx) {
  const [charId, sessionkey, ...rest] = params(args);
  return { account: sessionAccount(ctx, sessionkey), character: sessionCharacter(ctx, charId, sessionkey), rest };
}

// Sells the package for its price; a refusal reply when the tokens do not cover it, null once sold.
function sell(ctx, account, character, items, price) {
  const tokens = Number(account.tokens || 0);
  if (tokens < price) return { status: 2, result: "You don't have enough tokens." };
  account.tokens = tokens - price;
  const gender = String((character.summary || {}).character_gender || 0);
  for (const item of items) {
    const id = item.replace('%s', gender);
    if (id.startsWith('skill_')) {
      const state = skillState(ctx, character);
      if (!state.owned.includes(id)) state.owned.unshift(id);
    } else {
      grantEntry(ctx, account, character, id);
    }
  }
  return null;
}

module.exports = { packages, session, sell };
