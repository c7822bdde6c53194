// The PvP side of the local server, shared by the "/pvp" channel (channels/pvp.js), the PvP calls
// (handlers/PvPService.js, handlers/PvpLeague.js), the shops that take PvP points and the replay files
// (handlers/http/replays.js): fighter records built from the fixture accounts, or from the record of a player no
// account has (fixtures/pvp.json's `players`, then fixtures/profiles.json's), and each player's one PvP record
// (fixtures/pvp.json's `stats` row of its id: trophies, league, PvP points, battles), so that every screen shows a
// player's figures alike; and the replays of fixtures/replays/.
'use strict';
const { accounts } = require('./session');
const { profiles } = require('./profiles');

// The account character of that id, or undefined.
function accountCharacter(ctx, id) {
  for (const account of accounts(ctx).values()) {
    for (const c of account.characters || []) if (String(c.char_id) === String(id)) return c;
  }
  return undefined;
}

// The record of a player that no account has ({ character_data, character_sets }), or undefined.
function otherPlayer(ctx, id) {
  const own = ((ctx.readFixture('pvp.json') || {}).players || []).find((p) => String(p.char_id) === String(id));
  return own || profiles(ctx).get(String(id));
}

// A talent slot of the account record: null, "" and "0" stand for none.
function talent(id) {
  return id == null || id === '0' ? '' : String(id);
}

// The fighter record of a character (the PvP server's form of a player), "Ninja <id>" for an id no account has.
function fighter(ctx, id) {
  const c = accountCharacter(ctx, id);
  const other = c ? undefined : otherPlayer(ctx, id);
  const s = (c && c.summary) || (other && other.character_data) || {};
  const g = String(s.character_gender === 1 ? 1 : 0);
  const sets = {};
  for (const [k, v] of Object.entries((c && c.sets) || (other && other.character_sets) || {}))
    sets[k] = typeof v === 'string' ? v.replace('%s', g) : v;
  const level = Number(s.character_level) || 1;
  const hp = 60 + level * 40;
  const cp = 50 + level * 30;
  return {
    id: Number(id),
    name: s.character_name || `Ninja ${id}`,
    level,
    rank: Number(s.character_rank) || 1,
    xp: Number(s.character_xp) || 0,
    element_1: Number(s.character_element_1) || 0,
    element_2: Number(s.character_element_2) || 0,
    element_3: Number(s.character_element_3) || 0,
    talent_1: talent(s.character_talent_1),
    talent_2: talent(s.character_talent_2),
    talent_3: talent(s.character_talent_3),
    special_class: s.character_class || null,
    senjutsu: s.character_senjutsu || null,
    stat: { hp, maxHp: hp, cp, maxCp: cp, sp: 0, maxSp: 100, agility: 10 + level },
    set: {
      weapon: sets.weapon || 'wpn_01', back_item: sets.back_item || 'back_00', clothing: sets.clothing || 'set_01_0',
      hairstyle: sets.hairstyle || 'hair_01_0', face: sets.face || 'face_01_0', hair_color: sets.hair_color || '0|0',
      skin_color: sets.skin_color || 'null|null', skills: sets.skills || '', senjutsus: sets.senjutsu_skills || '',
      talents: '',
    },
    point: { wind: 0, fire: 0, lightning: 0, water: 0, earth: 0, free: 0 },
    scrolls: 3,
  };
}

// The league of a record: its index in the league table and that row's name.
function leagueOf(ctx, index) {
  const leagues = ((ctx.readFixture('pvp.json') || {}).league || {}).leagues || [];
  const league = Number.isInteger(index) && index >= 0 && index < leagues.length ? index : 0;
  return { league, league_name: (leagues[league] || {}).name || '' };
}

// The PvP statistics of a player: fixtures/pvp.json's row of its id over its `default` row, with its league's name
// and the PvP points an account character has now (as the shops lowered them).
function stats(ctx, id) {
  const seed = ctx.readFixture('pvp.json') || {};
  const rows = seed.stats || {};
  const row = { ...(rows.default || {}), ...(rows[String(id)] || {}) };
  // The trophies of its record, with what this run's battles won or lost of them.
  const run = battles(ctx).finished.reduce((sum, b) => sum + (Number((b.trophy || {})[String(id)]) || 0), 0);
  row.trophy = Math.max(0, (Number(row.trophy) || 0) + run);
  const character = accountCharacter(ctx, id);
  if (character) row.pvp_points = pvpPoints(ctx, character);
  return { ...row, ...leagueOf(ctx, Number(row.league)) };
}

// The players of the trophy board: each with a trophy count of its own, best first.
function ranked(ctx) {
  const rows = (ctx.readFixture('pvp.json') || {}).stats || {};
  return Object.keys(rows).filter((id) => id !== 'default' && rows[id].trophy !== undefined)
    .map((id) => ({ id: Number(id), ...stats(ctx, id) })).sort((a, b) => b.trophy - a.trophy);
}

// The battles of this run: running ones by id, the finished ones in the order they ended (rows of the history calls)
// and their replay records by battle id.
// fixtures/pvp.json's `live` battles stand between two fighters the server plays itself, waiting for a spectator
// before their rounds begin (channels/pvp.js runs them).
function battles(ctx) {
  if (!ctx.state.pvpBattles) {
    const state = { next: 1, byId: new Map(), finished: [], replays: new Map() };
    const seed = ctx.readFixture('pvp.json') || {};
    for (const live of seed.live || []) {
      const id = `battle_live_${live.room}`;
      state.byId.set(id, { id, room: { id: String(live.room), password: live.password || '', mode: live.mode || '',
        custom: false, allowSpectators: true, stage: live.stage || 'mission_1011' }, host: live.host, enemy: live.enemy,
      stage: live.stage || 'mission_1011', ready: new Set([live.host, live.enemy]), spectators: new Set(), events: [],
      t0: Date.now(), hp: {}, timer: undefined, over: false, played: true });
    }
    ctx.state.pvpBattles = state;
  }
  return ctx.state.pvpBattles;
}

// A character's PvP points for the run: its PvP record's figure, as the shops lower it and redeemed tickets raise it.
function pvpPoints(ctx, character) {
  if (character.pvpPoints === undefined) {
    const rows = (ctx.readFixture('pvp.json') || {}).stats || {};
    character.pvpPoints = Number((rows[String(character.char_id)] || rows.default || {}).pvp_points) || 0;
  }
  return character.pvpPoints;
}

// Adds n (below 0: takes) to the character's PvP points.
function addPvpPoints(ctx, character, n) {
  character.pvpPoints = pvpPoints(ctx, character) + n;
  return character.pvpPoints;
}

module.exports = { accountCharacter, addPvpPoints, battles, fighter, otherPlayer, pvpPoints, ranked, stats };
