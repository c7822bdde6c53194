// Community missions of the local server: the list the mission board merges into its grade lists
// (devserver/fixtures/missions.json, "custom").
'use strict';
const { params, sessionCharacter } = require('./SystemLogin');

// [character id, session key] -> the custom missions by group.
exports.listMissions = (args, ctx) => {
  const [charId, sessionkey] = params(args);
  if (!sessionCharacter(ctx, charId, sessionkey)) return { status: 0, error: 'Invalid session' };
  return { status: 1, missions: (ctx.readFixture('missions.json') || {}).custom || {} };
};
