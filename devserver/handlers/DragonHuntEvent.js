// The dragon hunt's gacha on the local server (lib/gacha.js): draws of one, two or six, paid with the machine's
// coins or with 25, 50 and 250 tokens, prizes round the game data's "dragon_gacha" tiers, and the global history.
'use strict';
const { machine } = require('../lib/gacha');
const { setting } = require('../lib/skills');

const m = machine({ service: 'DragonHuntEvent', key: 'dragon_gacha', tiers: (ctx) => setting(ctx, 'dragon_gacha') || {},
  milestones: () => [], prices: { 1: 25, 2: 50, 6: 250 } });
exports.getGachaData = m.data(false);
exports.getGachaRewards = m.draw(false);
exports.getGlobalGachaHistory = m.history(false);
