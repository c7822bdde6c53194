// The daily lucky draw of the local server (lib/gacha.js): the daily prize tiers and eight draw milestones, prices of
// 50, 100 and 250 tokens; most of its calls name the session key before the character.
'use strict';
const { machine, DAILY_TIERS: TIERS, DAILY_MILESTONES: MILESTONES } = require('../lib/gacha');

const m = machine({ service: 'ChristmasEvent2021', key: 'daily', tiers: () => TIERS, milestones: () => MILESTONES,
  prices: { 1: 50, 3: 100, 6: 250 } });
exports.getData = m.data(true);
exports.getGachaRewards = m.draw(true);
exports.getBonusRewards = m.milestones(true, true);
exports.claimBonusGachaRewards = m.claim(true);
exports.getRewardList = m.rewardList;
exports.getPersonalGachaHistory = m.history(true);
exports.getGlobalGachaHistory = m.history(false);
