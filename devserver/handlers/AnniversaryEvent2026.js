// The anniversary event of the local server. Its trial skills: the event catalogue (fixtures/amf/EventsService.get.json) names its
// screen among the features, and every character may borrow its skills (fixtures/anniversary_2026.json) into the
// equipped set.
'use strict';
const { params, sessionCharacter } = require('./SystemLogin');

// The trial skill ids.
function trialSkills(ctx) {
  const event = ctx.readFixture('anniversary_2026.json') || {};
  return (event.skills || []).map((s) => String(s.id));
}
exports.trialSkills = trialSkills;

// [character id, session key] -> the trial skills, each { id, type (1 buff, 2 debuff), cat (1 offense, 2 defense) }.
exports.getJutsus = (args, ctx) => {
  const [charId, sessionkey] = params(args);
  if (!sessionCharacter(ctx, charId, sessionkey)) return { status: 0, error: 'Invalid session' };
  const event = ctx.readFixture('anniversary_2026.json') || {};
  return { status: 1, skills: event.skills || [] };
};

// The anniversary's gacha machine (lib/gacha.js) on the game data's "anniv2026" record.
Object.assign(exports, require('../lib/gacha').eventMachine('AnniversaryEvent2026', 'anniv2026'));
