// A donation to a clan's or a crew's treasury: a whole amount of at least 1 of the character's gold or the account's
// tokens that the player holds. The member record counts what it gave. The answer is {refused} (made by the service's
// own refuse(message, code), sent as it is) or {balance}, the player's gold or tokens after it.
'use strict';

function donate(p, treasury, amountText, currency, refuse) {
  if (!/^[0-9]+$/.test(amountText) || Number(amountText) < 1) return { refused: refuse('Invalid amount.', 400) };
  const amount = Number(amountText);
  if (currency === 'golds') {
    const summary = p.character.summary;
    if (Number(summary.character_gold) < amount) return { refused: refuse('You do not have enough gold.') };
    summary.character_gold = Number(summary.character_gold) - amount;
    treasury.golds = Number(treasury.golds || 0) + amount;
    p.member.gold_donated = Number(p.member.gold_donated || 0) + amount;
    return { balance: summary.character_gold };
  }
  const tokens = Number(p.account.tokens || 0);
  if (tokens < amount) return { refused: refuse('You do not have enough tokens.') };
  p.account.tokens = tokens - amount;
  treasury.tokens = Number(treasury.tokens || 0) + amount;
  p.member.token_donated = Number(p.member.token_donated || 0) + amount;
  return { balance: p.account.tokens };
}

module.exports = { donate };
