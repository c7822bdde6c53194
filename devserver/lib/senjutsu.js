// What the local server keeps of a character's sage mode for the run: the mode learned, the senjutsu points (SS),
// the learned senjutsu skills ({ id, level, type }) and the equipped ones. It starts from the account fixture's
// `senjutsu` record ({ mode, ss, skills, equipped }) or the summary's mode and is reported by the character data reply.
//
// The trees: each mode's ten skills and their prerequisites (a skill needs its links at level 5 or more), and the
// two skills shared by every mode ("other"). Modes, names and prices come from the game data's "senjutsu_info" where
// it has a row, else from the built-in rows below.
'use strict';
const { gameDataFile, setting } = require('./skills');

const MODES = ['toad', 'snake', 'slug', 'shark', 'monkey', 'wood', 'kyubi', 'fire'];
// SS to reach levels 1 to 10.
const LEVEL_COST = [5, 10, 25, 50, 100, 200, 300, 450, 600, 800];
const MAX_LEVEL = 10;
const PREREQUISITE_LEVEL = 5;
// SS added and tokens charged by packages 0 to 3.
const PACKAGES = [
  { ss: 10, price: 20 },
  { ss: 55, price: 100 },
  { ss: 120, price: 200 },
  { ss: 250, price: 400 },
];

// Prerequisites of skills 1 to 10 by their number in the tree (0: none).
const COMMON_LINKS = [[0, 0], [1, 0], [2, 0], [2, 0], [2, 0], [3, 0], [5, 0], [4, 0], [8, 0], [9, 0]];
const LINKS = {
  toad: [[0, 0], [1, 0], [1, 0], [2, 0], [2, 0], [3, 0], [3, 0], [4, 5], [6, 7], [8, 9]],
  snake: [[0, 0], [0, 0], [1, 2], [3, 0], [3, 0], [4, 0], [5, 0], [4, 5], [8, 0], [9, 0]],
};

function skillId(mode, n) {
  if (mode === 'other') return n === 1 ? 'skill_3500' : 'skill_3000';
  if (mode === 'toad') return `skill_${3000 + n}`;
  if (mode === 'snake') return `skill_${3100 + n}`;
  if (mode === 'slug') return `skill_${3200 + n}`;
  if (mode === 'wood' && n === 2) return 'sen_111511_v2';
  if (mode === 'kyubi' && n === 9) return 'sen_111381_v2';
  const stem = { monkey: 'sen_8016', shark: 'sen_8014', wood: 'sen_8015', kyubi: 'sen_8013', fire: 'sen_8017' }[mode];
  return `${stem}${n - 1}1`;
}

// The tree of a mode: [{ id, links: [ids] }] for slots 1 to 10.
function tree(mode) {
  if (!MODES.includes(mode)) return [];
  return (LINKS[mode] || COMMON_LINKS).map((links, i) => ({
    id: skillId(mode, i + 1),
    links: links.filter((n) => n > 0).map((n) => skillId(mode, n)),
  }));
}

// The mode a skill belongs to, "other" for every skill outside the eight trees.
function typeOf(id) {
  for (const mode of MODES) if (tree(mode).some((s) => s.id === id)) return mode;
  return 'other';
}

const BUILT_IN_INFO = {
  toad: { name: 'Toad Sage Mode', token: 0, gold: 2000000 },
  snake: { name: 'Snake Sage Mode', token: 0, gold: 2000000 },
  slug: { name: 'Slug Sage Mode', token: 3500, gold: 0 },
  shark: { name: 'Shark Sage Mode', token: 3500, gold: 0 },
  monkey: { name: 'Monkey Sage Mode', token: 3500, gold: 0 },
  wood: { name: 'Nature Sage Mode', token: 3500, gold: 0 },
  kyubi: { name: 'Kyubi Sage Mode', token: 3500, gold: 0 },
  fire: { name: 'Burning Heart Sage Mode', token: 3500, gold: 0 },
};

// The mode's row: the game data's, else the built-in one; null for an unknown mode.
function modeInfo(ctx, mode) {
  if (!MODES.includes(mode)) return null;
  const rows = setting(ctx, 'senjutsu_info') || {};
  return rows[mode] || BUILT_IN_INFO[mode];
}

// A mode is released unless its row says otherwise.
function released(ctx, mode) {
  const row = modeInfo(ctx, mode);
  return !!row && (!('released' in row) || !!row.released);
}

function hasMode(value) {
  return value !== null && value !== undefined && !['', '0', 'null'].includes(String(value));
}

// The character's sage-mode state, made at its first use from the fixture.
// The mode itself is the summary's character_senjutsu, which the sage-mode reset (lib/resets.js) clears.
function senjutsuState(character) {
  if (!character.senjutsu_state) {
    const seed = character.senjutsu || {};
    const summary = character.summary || (character.summary = {});
    if (!hasMode(summary.character_senjutsu)) summary.character_senjutsu = hasMode(seed.mode) ? String(seed.mode) : null;
    const state = {
      ss: Number(seed.ss) || 0,
      skills: (seed.skills || []).map((e) => ({ id: String(e.id), level: Number(e.level) || 0, type: e.type || typeOf(String(e.id)) })),
      equipped: (seed.equipped || []).map(String),
    };
    Object.defineProperty(state, 'mode', {
      enumerable: true,
      get: () => (hasMode(summary.character_senjutsu) ? String(summary.character_senjutsu) : null),
      set: (mode) => { summary.character_senjutsu = mode; },
    });
    character.senjutsu_state = state;
  }
  return character.senjutsu_state;
}

// A skill is passive when its level row has no cooldown.
function isPassive(ctx, id, level) {
  if (!ctx.state.senjutsuRows) {
    const doc = gameDataFile(ctx, 'senjutsu');
    const rows = Array.isArray(doc) ? doc : [];
    ctx.state.senjutsuRows = new Map(rows.filter((r) => r && r.id).map((r) => [String(r.id), r]));
  }
  const row = ctx.state.senjutsuRows.get(`${id}:${Math.max(1, level)}`);
  return !!row && Number(row.cooldown) === 0;
}

// How many skills the level lets a character equip.
function maxEquipable(level) {
  return level < 80 ? 0 : Math.min(8, Math.trunc((level - 60) / 10) + 4);
}

// The skill list as the calls hand it out.
function skillList(state) {
  return state.skills.map((e) => ({ ...e }));
}

module.exports = {
  MODES, LEVEL_COST, MAX_LEVEL, PREREQUISITE_LEVEL, PACKAGES, tree, typeOf, modeInfo, released, hasMode,
  senjutsuState, isPassive, maxEquipable, skillList,
};
