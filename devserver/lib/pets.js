// The pets and Shadow War defender presets of each character, kept for the run: they start from fixtures/pets.json
// and fixtures/presets.json (by character id, else "default") and change with the calls of handlers/PetService.js
// and handlers/ShadowWar.js.
'use strict';

function copy(value) {
  return JSON.parse(JSON.stringify(value === undefined ? null : value));
}

function seeded(ctx, key, fixture, character, fallback) {
  if (!ctx.state[key]) ctx.state[key] = new Map();
  const id = String(character.char_id);
  if (!ctx.state[key].has(id)) {
    const table = ctx.readFixture(fixture) || {};
    ctx.state[key].set(id, copy(table[id] !== undefined ? table[id] : table.default !== undefined ? table.default : fallback));
  }
  return ctx.state[key].get(id);
}

// The character's pet records, in the order the server lists them.
function petsOf(ctx, character) {
  return seeded(ctx, 'pets', 'pets.json', character, []);
}

// { active, presets } of the character.
function presetsOf(ctx, character) {
  return seeded(ctx, 'presets', 'presets.json', character, { active: 0, presets: [] });
}

// Six "0"/"1" flags from a comma-separated text; the first (the basic attack) is always "0".
function offFlags(text) {
  const given = String(text || '').split(',');
  const flags = [];
  for (let i = 0; i < 6; i += 1) flags.push(i > 0 && given[i] === '1' ? '1' : '0');
  return flags;
}

module.exports = { petsOf, presetsOf, offFlags };
