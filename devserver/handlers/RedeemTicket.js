// The redeem ticket exchange of the local server (fixtures/redeem_tickets.json): a character's tickets are its
// material_2063 in the inventory. "RedeemTicket.getData" lists the exchanges and the tickets; "RedeemTicket.exchange"
// [character id, session key, code, amount, choice] spends `amount` tickets (one for a pet or a dragon-ball colour,
// whose choice must be one of the exchange's pets or material_819..823) and grants `qty` x amount of the code's
// currency or material, the chosen colour's dragon balls or the pet; it answers the six materials' counts, the seven
// balances and the granted rewards. What each call received is kept for DevServer.eventCalls.
'use strict';
const inventory = require('../lib/inventory');
const { petsOf } = require('../lib/pets');
const { session } = require('../lib/packages');
const { received } = require('../lib/eventCalls');
const { addPvpPoints, pvpPoints } = require('../lib/pvp');

const TICKET = 'material_2063';
const MATERIALS = [TICKET, 'material_1002', 'material_874', 'material_69', 'material_939', 'material_941'];
const COLOURS = ['material_819', 'material_820', 'material_821', 'material_822', 'material_823'];
// The currency a code gives, by the figure it raises: [record, field].
const CURRENCIES = {
  tokens: ['account', 'tokens'], gold: ['summary', 'character_gold'], tp: ['summary', 'character_tp'],
  ss: ['summary', 'character_ss'], prestige: ['summary', 'character_prestige'], merit: ['summary', 'character_merit'],
};

function exchanges(ctx) {
  return (ctx.readFixture('redeem_tickets.json') || {}).exchanges || [];
}

function answerOf(ctx, account, character, granted) {
  const summary = character.summary || {};
  const materials = {};
  for (const id of MATERIALS) materials[id] = inventory.count(ctx, character, id);
  const n = (v) => Number(v || 0);
  return {
    status: 1,
    materials,
    currencies: { tokens: n(account.tokens), gold: n(summary.character_gold), tp: n(summary.character_tp),
      ss: n(summary.character_ss), prestige: n(summary.character_prestige), merit: n(summary.character_merit),
      pvp_points: pvpPoints(ctx, character) },
    granted,
  };
}

exports.getData = (args, ctx) => {
  const { account, character } = session(args, ctx);
  if (!account || !character) return { status: 0, error: 'Invalid session' };
  return { status: 1, exchanges: exchanges(ctx), tickets: inventory.count(ctx, character, TICKET) };
};

exports.exchange = (args, ctx) => {
  const { account, character, rest } = session(args, ctx);
  const note = (answer) => {
    received(ctx).push({ call: 'RedeemTicket.exchange', args: rest, answer });
    return answer;
  };
  if (!account || !character) return note({ status: 0, error: 'Invalid session' });
  const [code, rawAmount, choice] = rest;
  const entry = exchanges(ctx).find((e) => e.code === code);
  const amount = Number(rawAmount);
  if (!entry) return note({ status: 2, result: 'This reward is not on offer.' });
  if (!Number.isInteger(amount) || amount < 1) return note({ status: 2, result: 'Please choose how many tickets to spend.' });
  const single = code === 'dragon_ball' || Array.isArray(entry.pets) || entry.swf;
  if (single && amount !== 1) return note({ status: 2, result: 'This reward is exchanged one ticket at a time.' });
  if (code === 'dragon_ball' && !COLOURS.includes(choice)) return note({ status: 2, result: 'Please select a dragon ball package.' });
  if (Array.isArray(entry.pets) && !entry.pets.some((p) => p.id === choice)) return note({ status: 2, result: 'Please select a pet.' });
  if (inventory.count(ctx, character, TICKET) < amount) return note({ status: 2, result: "You don't have enough Redeem Tickets." });
  inventory.remove(ctx, character, TICKET, amount);
  const total = Number(entry.qty) * amount;
  const granted = [];
  if (code === 'pvp_points') {
    addPvpPoints(ctx, character, total);
  } else if (CURRENCIES[code]) {
    const [where, field] = CURRENCIES[code];
    const record = where === 'account' ? account : (character.summary = character.summary || {});
    record[field] = Number(record[field] || 0) + total;
    // The kinds a reward id names; the other balances come with the reply's figures alone.
    if (['tokens', 'gold', 'tp', 'ss'].includes(code)) granted.push(`${code}_${total}`);
  } else if (code === 'dragon_ball') {
    inventory.add(ctx, character, choice, total);
    granted.push(`${choice}:${total}`);
  } else if (Array.isArray(entry.pets) || entry.swf) {
    const swf = Array.isArray(entry.pets) ? choice : entry.swf;
    const pets = petsOf(ctx, character);
    const name = (entry.pets || []).find((p) => p.id === swf)?.name || 'Pet';
    pets.push({ pet_id: 9100 + pets.length, pet_name: name, pet_level: 1, pet_xp: 0, pet_swf: swf, pet_skills: '1,0,0,0,0,0' });
    granted.push(swf);
  } else {
    inventory.add(ctx, character, code, total);
    granted.push(`${code}:${total}`);
  }
  return note(answerOf(ctx, account, character, granted));
};
