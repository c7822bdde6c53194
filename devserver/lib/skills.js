// What the local server keeps of a character's skills: the owned skills, the equipped set (character.sets.skills,
// which the character data reply reports) and the skill presets, all in memory for the run. The skill rows and the
// academy lists come from the game-data files the server serves (zlib-packed JSON), read once.
'use strict';
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');

// The parsed document of a game-data file ("skills", "gamedata"), or null when it cannot be read.
function gameDataFile(ctx, name) {
  ctx.state.gameDataFiles = ctx.state.gameDataFiles || {};
  if (!(name in ctx.state.gameDataFiles)) {
    let doc = null;
    try {
      doc = JSON.parse(zlib.inflateSync(fs.readFileSync(path.join(ctx.options.gameData, `${name}.bin`))).toString('utf8'));
    } catch (err) {
      ctx.warn(`game data ${name}: ${err.message}`);
    }
    ctx.state.gameDataFiles[name] = doc;
  }
  return ctx.state.gameDataFiles[name];
}

// The skill rows by id.
function skillRows(ctx) {
  if (!ctx.state.skillRows) {
    const doc = gameDataFile(ctx, 'skills');
    const rows = Array.isArray(doc) ? doc : (doc && (doc.skills || doc.data)) || [];
    ctx.state.skillRows = new Map(rows.filter((r) => r && r.id).map((r) => [String(r.id), r]));
  }
  return ctx.state.skillRows;
}

// A named setting of the "gamedata" file ("academy"), or undefined.
function setting(ctx, key) {
  const doc = gameDataFile(ctx, 'gamedata');
  const list = Array.isArray(doc) ? doc : (doc && doc.settings) || [];
  const entry = list.find((e) => e && e.id === key);
  return entry ? entry.data : undefined;
}

const split = (text) => String(text || '').split(',').filter((s) => s !== '');

// The character's skill state, made at its first use from the account fixture (owned_skills) or the character
// data fixture.
function skillState(ctx, character) {
  if (!character.skill_state) {
    const base = ctx.readFixture('character_data.json') || {};
    const owned = character.owned_skills || (base.character_inventory || {}).char_skills || '';
    const presets = (character.skill_presets || []).map((skills, i) => ({ id: 501 + i, skills: String(skills) }));
    character.skill_state = { owned: split(owned), presets, nextPresetId: 501 + presets.length };
  }
  return character.skill_state;
}

module.exports = { gameDataFile, skillRows, setting, skillState, split };
