// The raid energy's purchases of the local server: "EnergySystem.executeService" with [sub-command, [character id,
// session key, competition, requirement, code]]. The requirement is what pays: "tokens_<n>" (the account's tokens)
// or an essential or material id (one piece of the character's). "restoreEnergy" fills the energy to its maximum,
// "upgradeMaxEnergy" raises the maximum by 50 up to 500. The code is the client's fresh 25-character text. Refusals
// answer status 2 with a text and change nothing.
'use strict';
const { sessionAccount, sessionCharacter } = require('../lib/session');
const { energyOf, energyCalls } = require('../lib/raidEnergy');
const inventory = require('../lib/inventory');

const CEILING = 500;
const RAISE = 50;
const COSTS = {
  restoreEnergy: ['essential_64', 'essential_75', 'tokens_50'],
  upgradeMaxEnergy: ['essential_84', 'tokens_500'],
};

function purchase(command, [charId, sessionkey, competition, requirement, code], ctx) {
  const account = sessionAccount(ctx, sessionkey);
  const character = sessionCharacter(ctx, charId, sessionkey);
  if (!account || !character) return { status: 0, result: 'Invalid session' };
  if (competition !== 'pve') return { status: 2, result: 'Unknown competition.' };
  if (!/^[A-Za-z0-9]{25}$/.test(String(code || ''))) return { status: 2, result: 'Invalid request.' };
  if (!COSTS[command].includes(requirement)) return { status: 2, result: 'Unknown requirement.' };
  const energy = energyOf(ctx, character);
  if (command === 'restoreEnergy' && energy.energy >= energy.max_energy) return { status: 2, result: 'Energy is full.' };
  if (command === 'upgradeMaxEnergy' && energy.max_energy >= CEILING) return { status: 2, result: 'Maximum reached.' };
  if (requirement.startsWith('tokens_')) {
    const price = Number(requirement.slice('tokens_'.length));
    if (Number(account.tokens || 0) < price) return { status: 2, result: 'You do not have enough tokens.' };
    account.tokens = Number(account.tokens || 0) - price;
  } else {
    if (inventory.count(ctx, character, requirement) < 1) return { status: 2, result: 'You do not have the item.' };
    inventory.remove(ctx, character, requirement, 1);
  }
  if (command === 'restoreEnergy') energy.energy = energy.max_energy;
  else energy.max_energy = Math.min(CEILING, energy.max_energy + RAISE);
  return { status: 1 };
}

exports.executeService = (args, ctx) => {
  const [command, list] = Array.isArray(args) && args.length === 1 && Array.isArray(args[0]) ? args[0] : args || [];
  if (!COSTS[command]) return { status: 0, result: `Unknown sub-command ${command}` };
  const params = Array.isArray(list) ? list : [];
  const answer = purchase(command, params, ctx);
  energyCalls(ctx).push({ command, competition: params[2], requirement: params[3], code: params[4], answer });
  return answer;
};
