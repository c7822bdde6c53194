// The PvP side of the local server, shared by the "/pvp" channel (channels/pvp.js), the PvP calls
// (handlers/PvPService.js) and the replay files (handlers/http/replays.js): fighter records built from the fixture
// accounts, each player's statistics, and the replays of fixtures/replays/.
'use strict';
const { accounts } = require('./session');

// The account character of that id, or undefined.
function accountCharacter(ctx, id) {
  for (const account of accounts(ctx).values()) {
    for (const c of account.characters || []) if (String(c.char_id) === String(id)) return c;
  }
  return undefined;
}

// A talent slot of the account record: null, "" and "0" stand for none.
function talent(id) {
  return id == null || id === '0' ? '' : String(id);
}

// The fighter record of a character (the PvP server's form of a player), "Ninja <id>" for an id no account has.
function fighter(ctx, id) {
  const c = accountCharacter(ctx, id);
  const s = (c && c.summary) || {};
  const g = String(s.character_gender === 1 ? 1 : 0);
  const sets = {};
  for (const [k, v] of Object.entries((c && c.sets) || {})) sets[k] = typeof v === 'string' ? v.replace('%s', g) : v;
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
      skin_color: sets.skin_color || '0|0', skills: sets.skills || '', senjutsus: sets.senjutsu_skills || '',
      talents: '',
    },
    point: { wind: 0, fire: 0, lightning: 0, water: 0, earth: 0, free: 0 },
    scrolls: 3,
  };
}

// The PvP statistics of a character: fixtures/pvp.json's row of its id, else its `default` row.
function stats(ctx, id) {
  const seed = ctx.readFixture('pvp.json') || {};
  const rows = seed.stats || {};
  return { ...(rows.default || {}), ...(rows[String(id)] || {}) };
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

// A character's PvP points for the run: its summary's figure, else the shared record's, as the league shop lowers it.
function pvpPoints(ctx, character) {
  if (character.pvpPoints === undefined) {
    const base = ((ctx.readFixture('character_data.json') || {}).character_data || {}).character_pvp_points;
    const own = (character.summary || {}).character_pvp_points;
    character.pvpPoints = Number(own !== undefined ? own : base) || 0;
  }
  return character.pvpPoints;
}

module.exports = { accountCharacter, battles, fighter, pvpPoints, stats };
