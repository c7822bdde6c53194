// The Fortune Festival of the local server. Its lucky draw is lib/gacha.js's machine with the festival's own prize
// tiers and eight draw milestones, prices of 50, 100 and 250 tokens, paid with the festival's token material
// (material_999) or tokens; its calls name the session key before the character, but for the two histories. What
// each call received is kept for DevServer.eventCalls.
'use strict';
const { machine } = require('../lib/gacha');

const SERVICE = 'FortuneFestivalEvent';

const TIERS = {
  top: ['wpn_3', 'back_2'],
  mid: ['wpn_1', 'wpn_2', 'back_1', 'hair_1_%s', 'set_1_%s', 'skill_9', 'skill_10', 'skill_11', 'accessory_1',
    'accessory_2', 'pet_1'],
  common: ['gold_1000', 'tokens_5', 'material_1:2', 'material_2:2', 'material_3', 'material_4', 'material_5',
    'material_6', 'item_1:3', 'item_2:3', 'item_3', 'item_4'],
};
const MILESTONES = [
  { id: 'material_1', requirement: 1, quantity: 5 }, { id: 'gold_5000', requirement: 3, quantity: 1 },
  { id: 'item_1', requirement: 5, quantity: 3 }, { id: 'wpn_4', requirement: 10, quantity: 1 },
  { id: 'back_1', requirement: 20, quantity: 1 }, { id: 'skill_12', requirement: 30, quantity: 1 },
  { id: 'tokens_50', requirement: 50, quantity: 1 }, { id: 'wpn_6', requirement: 100, quantity: 1 },
];

const gacha = machine({ service: SERVICE, key: 'fortune', tiers: () => TIERS, milestones: () => MILESTONES,
  prices: { 1: 50, 3: 100, 6: 250 } });

// [session key, character id, account id] -> the draw coins.
exports.getData = gacha.data(true);
exports.getGachaRewards = gacha.draw(true);
exports.getBonusRewards = gacha.milestones(true, true);
exports.claimBonusGachaRewards = gacha.claim(true);
exports.getRewardList = gacha.rewardList;
exports.getPersonalGachaHistory = gacha.history(true);
exports.getGlobalGachaHistory = gacha.history(false);
