// The trial skills of the anniversary event (fixtures/anniversary_2026.json): skills a character may equip for the
// event beside its own ("AnniversaryEvent2026.getJutsus" lists them, "CharacterService.equipSkillSet" accepts them).
'use strict';

// The trial skill ids.
function trialSkills(ctx) {
  const event = ctx.readFixture('anniversary_2026.json') || {};
  return (event.skills || []).map((s) => String(s.id));
}

module.exports = { trialSkills };
