// The Secret Scroll of Wisdom of the local server: the scrolls a character holds (lib/resets.js keeps the count) and
// a claim, which spends one and teaches every skill of the element's list in the game data's "sow" setting, for an
// element the character has.
'use strict';
const { caller, held, WISDOM_SCROLL } = require('../lib/resets');
const { setting, skillState } = require('../lib/skills');

const FIELDS = ['wind', 'fire', 'thunder', 'earth', 'water'];
const INVALID = { status: 0, error: 'Invalid session' };

// [character id, session key] -> the scrolls held.
exports.getData = (args, ctx) => {
  const who = caller(ctx, args, false);
  if (!who) return INVALID;
  return { status: 1, scrolls: held(who.character)[WISDOM_SCROLL] };
};

// [character id, session key, element 1-5] -> the whole owned-skill list after the claim.
exports.claimSkill = (args, ctx) => {
  const who = caller(ctx, args, false);
  if (!who) return INVALID;
  const element = Number(who.rest[0]);
  if (!Number.isInteger(element) || element < 1 || element > 5) return { status: 0, error: 'Invalid element' };
  const s = who.character.summary;
  const own = [s.character_element_1, s.character_element_2, s.character_element_3].map(Number);
  if (!own.includes(element)) return { status: 2, result: 'You cannot learn jutsu from this element.' };
  const counts = held(who.character);
  if (counts[WISDOM_SCROLL] < 1) return { status: 2, result: 'You do not have a Secret Scroll of Wisdom.' };
  counts[WISDOM_SCROLL] -= 1;
  const list = ((setting(ctx, 'sow') || {})[FIELDS[element - 1]] || []).map(String);
  const state = skillState(ctx, who.character);
  for (const id of list) if (!state.owned.includes(id)) state.owned.push(id);
  return { status: 1, skills: state.owned.join(',') };
};
