// The Easter event of the local server: its menu's calls (lib/easterMenu.js), and its lucky draw, lib/gacha.js's
// machine on the game data's "easter2026" record (tiers and draw milestones in its `gacha` block), under the Easter
// machine's own call names; prices of 20, 50 and 100 tokens. What each call received is kept for DevServer.eventCalls.
'use strict';
const { machine } = require('../lib/gacha');
const { setting } = require('../lib/skills');

const RECORD = 'easter2026';
const gacha = (ctx) => (setting(ctx, RECORD) || {}).gacha || {};

const m = machine({ service: 'EasterEvent2026', key: RECORD, tiers: gacha, milestones: (ctx) => gacha(ctx).milestone || [],
  prices: { 1: 20, 3: 50, 6: 100 } });
exports.getGachaData = m.data(false);
exports.playGacha = m.draw(false, 'playGacha');
exports.getBonusMilestones = m.milestones(false, false);
exports.claimBonusMilestone = m.claim(false, 'claimBonusMilestone');
exports.getPersonalHistory = m.history(true);
exports.getGlobalHistory = m.history(false);

// The Easter menu's calls (lib/easterMenu.js).
Object.assign(exports, require('../lib/easterMenu').handlers);
