// The Shadow War calls of the local server: "ShadowWar.executeService" with [sub-command, [character id, session
// key, ...]]. The season, the squads, each character's squad, league, trophies and energy, the opponents and the
// statistics card come from fixtures/shadow_war.json and change with the run (battles, refreshes, refills). The
// defender presets and their pet-skill switches live in lib/pets.js; the battle's finish call is checked by
// lib/finish.js and then settled here against the battle the start granted.
'use strict';
const crypto = require('crypto');
const finish = require('../lib/finish');
const { received } = require('../lib/eventCalls');
const { petsOf, presetsOf, offFlags } = require('../lib/pets');
const { accounts, params, sessionAccount, sessionCharacter } = require('../lib/session');
const { characterRecord } = require('../lib/characterRecord');
const { profiles } = require('../lib/profiles');

const NAME_LIMIT = 20;
const ENEMIES_SHOWN = 3;
const LEADERBOARD_ROWS = 50;

function presetOf(ctx, character, id) {
  return presetsOf(ctx, character).presets.find((p) => Number(p.id) === Number(id));
}

function fixture(ctx) {
  return ctx.readFixture('shadow_war.json') || {};
}

// The war as this run changed it: per character its standing record, the opponents' offset and the granted battle.
function war(ctx) {
  if (!ctx.state.shadowWar) {
    const seed = fixture(ctx);
    ctx.state.shadowWar = {
      season: JSON.parse(JSON.stringify(seed.season || { num: 1, date: '', time: 0 })),
      players: new Map(Object.entries(seed.players || {}).map(([id, p]) => [id, { ...p }])),
      offsets: new Map(),
      battles: new Map(),
    };
  }
  return ctx.state.shadowWar;
}

function playerOf(ctx, character) {
  const w = war(ctx);
  const key = String(character.char_id);
  if (!w.players.has(key)) w.players.set(key, { ...(fixture(ctx).default_player || {}) });
  return w.players.get(key);
}

function squadOf(id) {
  return Number(id) % 5;
}

function squadRows(ctx) {
  const seed = fixture(ctx);
  const trophies = seed.squad_trophies || [];
  return (seed.squads || []).map((squad, i) => ({ squad, trophy: trophies[i] || 0 }));
}

function profile(ctx, id) {
  return profiles(ctx).get(String(id));
}

// An opponent as the enemy list shows it: its id, squad, league and look; `skills` is left out for the fixture's
// opponents without a skill list.
function enemyEntry(ctx, id) {
  const seed = fixture(ctx);
  const p = profile(ctx, id);
  if (!p) return null;
  const s = p.character_sets || {};
  const row = (seed.leaderboard || []).find((r) => Number(r.id) === Number(id));
  const set = { weapon: s.weapon, back_item: s.back_item, clothing: s.clothing, hairstyle: s.hairstyle,
    face: s.face, hair_color: s.hair_color, skin_color: s.skin_color };
  if (!(seed.no_skills || []).includes(Number(id))) set.skills = String(s.skills || '').split(',').filter(Boolean);
  return { id: Number(id), squad: row ? row.squad : squadOf(id), rank: row ? row.rank : 0, set };
}

function enemiesOf(ctx, character) {
  const list = fixture(ctx).opponents || [];
  const offset = war(ctx).offsets.get(String(character.char_id)) || 0;
  const out = [];
  for (let i = 0; i < Math.min(ENEMIES_SHOWN, list.length); i++) {
    const entry = enemyEntry(ctx, list[(offset + i) % list.length]);
    if (entry) out.push(entry);
  }
  return out;
}

function charge(ctx, sessionkey, price) {
  const account = sessionAccount(ctx, sessionkey);
  if (!account || Number(account.tokens || 0) < price) return false;
  account.tokens = Number(account.tokens || 0) - price;
  return true;
}

// A character's battle record as "getEnemyInfo" gives it: the own character's whole record, or an opponent's
// profile in the shape of a character lookup, with the defence order of its preset.
function battleRecord(ctx, charId, sessionkey, shown) {
  const account = sessionAccount(ctx, sessionkey);
  const own = account && account.characters.find((c) => String(c.char_id) === String(shown));
  if (own) {
    const record = characterRecord(ctx, shown, sessionkey);
    record.character_data = { ...record.character_data, character_id: own.char_id,
      character_name: own.summary.character_name, character_level: own.summary.character_level,
      character_gender: own.summary.character_gender, character_element_1: own.summary.character_element_1 };
    return record;
  }
  const p = profile(ctx, shown);
  if (!p) return { status: 2, result: 'This player could not be found.' };
  const record = JSON.parse(JSON.stringify(p));
  delete record.char_id;
  const gender = String(record.character_sets.clothing || '').endsWith('_1') ? 1 : 0;
  record.character_data = { ...record.character_data, character_id: Number(shown), character_gender: gender };
  record.defense_setup = { order: String(record.character_sets.skills || '').split(',').filter(Boolean) };
  return { status: 1, ...record };
}

function leaderboardRow(ctx, r) {
  const p = profile(ctx, r.id);
  const name = p ? p.character_data.character_name : String(r.id);
  return { id: Number(r.id), name, trophy: r.trophy, rank: r.rank, squad: r.squad };
}

// The player's own standing on a board that does not list the player: right behind the listed rows (position 0 on
// a board of another squad).
function ownStanding(p, rows) {
  return { pos: rows ? rows.length + 1 : 0, trophy: Number(p.trophy || 0), rank: p.rank, squad: p.squad };
}

const commands = {
  // -> { status, active, season { num, date, time } }
  getSeason([charId, sessionkey], ctx) {
    if (!sessionCharacter(ctx, charId, sessionkey)) return { status: 0, error: 'Invalid session' };
    const season = war(ctx).season;
    return { status: 1, active: true, season: { ...season } };
  },
  // -> { status, show_profile, squad, rank, trophy, energy, squads }; the season card plays once a run.
  getStatus([charId, sessionkey], ctx) {
    const character = sessionCharacter(ctx, charId, sessionkey);
    if (!character) return { status: 0, error: 'Invalid session' };
    const p = playerOf(ctx, character);
    const answer = { status: 1, show_profile: Boolean(p.show_profile), squad: p.squad, rank: p.rank,
      energy: p.energy, squads: squadRows(ctx) };
    if (p.trophy !== undefined) answer.trophy = p.trophy;
    p.show_profile = false;
    return answer;
  },
  // -> { status, enemies }
  getEnemies([charId, sessionkey], ctx) {
    const character = sessionCharacter(ctx, charId, sessionkey);
    if (!character) return { status: 0, error: 'Invalid session' };
    return { status: 1, enemies: enemiesOf(ctx, character) };
  },
  // 40 tokens -> the next opponents.
  refreshEnemies([charId, sessionkey], ctx) {
    const character = sessionCharacter(ctx, charId, sessionkey);
    if (!character) return { status: 0, error: 'Invalid session' };
    if (!charge(ctx, sessionkey, fixture(ctx).refresh_price || 40)) return { status: 2, result: 'Not enough tokens.' };
    const w = war(ctx);
    const key = String(character.char_id);
    w.offsets.set(key, (w.offsets.get(key) || 0) + ENEMIES_SHOWN);
    return { status: 1, result: 'New enemies found!', enemies: enemiesOf(ctx, character) };
  },
  // 50 tokens -> { status, energy } at the full 100.
  refillEnergy([charId, sessionkey], ctx) {
    const character = sessionCharacter(ctx, charId, sessionkey);
    if (!character) return { status: 0, error: 'Invalid session' };
    const p = playerOf(ctx, character);
    if (Number(p.energy) >= 100) return { status: 2, result: 'Your energy is already full.' };
    if (!charge(ctx, sessionkey, fixture(ctx).refill_price || 50)) return { status: 2, result: 'Not enough tokens.' };
    p.energy = 100;
    return { status: 1, energy: p.energy };
  },
  // [.., opponent id] -> { status, id }: the battle code; the energy is spent here.
  startBattle([charId, sessionkey, enemyId], ctx) {
    const character = sessionCharacter(ctx, charId, sessionkey);
    if (!character) return { status: 0, error: 'Invalid session' };
    const p = playerOf(ctx, character);
    const cost = fixture(ctx).energy_cost || 10;
    if (!enemiesOf(ctx, character).some((e) => e.id === Number(enemyId))) {
      return { status: 2, result: 'This enemy is not on your list.' };
    }
    if (Number(p.energy) < cost) return { status: 2, result: 'You do not have enough energy.' };
    p.energy = Number(p.energy) - cost;
    const code = crypto.randomBytes(6).toString('hex');
    war(ctx).battles.set(String(character.char_id), { code, enemy: Number(enemyId) });
    return { status: 1, id: code };
  },
  // [.., combatant id] -> the combatant's character record.
  getEnemyInfo([charId, sessionkey, shown], ctx) {
    if (!sessionCharacter(ctx, charId, sessionkey)) return { status: 0, error: 'Invalid session' };
    return battleRecord(ctx, charId, sessionkey, shown);
  },
  // [.., squad id] -> { status, players, me }
  squadLeaderboard([charId, sessionkey, squad], ctx) {
    const character = sessionCharacter(ctx, charId, sessionkey);
    if (!character) return { status: 0, error: 'Invalid session' };
    const id = Number(squad);
    if (!Number.isInteger(id) || id < 0 || id > 4) return { status: 2, result: 'This squad does not exist.' };
    const rows = (fixture(ctx).leaderboard || []).filter((r) => Number(r.squad) === id)
      .sort((a, b) => b.trophy - a.trophy).slice(0, LEADERBOARD_ROWS).map((r) => leaderboardRow(ctx, r));
    const p = playerOf(ctx, character);
    return { status: 1, players: rows, me: ownStanding(p, p.squad === id ? rows : null) };
  },
  // -> { status, squads, players }
  globalLeaderboard([charId, sessionkey], ctx) {
    if (!sessionCharacter(ctx, charId, sessionkey)) return { status: 0, error: 'Invalid session' };
    const rows = (fixture(ctx).leaderboard || []).slice().sort((a, b) => b.trophy - a.trophy)
      .slice(0, LEADERBOARD_ROWS).map((r) => leaderboardRow(ctx, r));
    const character = sessionCharacter(ctx, charId, sessionkey);
    return { status: 1, squads: squadRows(ctx), players: rows, me: ownStanding(playerOf(ctx, character), rows) };
  },
  // -> { status, overall, seasonal }
  getProfile([charId, sessionkey], ctx) {
    if (!sessionCharacter(ctx, charId, sessionkey)) return { status: 0, error: 'Invalid session' };
    const card = fixture(ctx).profile || {};
    return { status: 1, overall: card.overall || {}, seasonal: card.seasonal || [] };
  },
  // -> { status, active, presets }
  getPresets([charId, sessionkey], ctx) {
    const character = sessionCharacter(ctx, charId, sessionkey);
    if (!character) return { status: 0, error: 'Invalid session' };
    const { active, presets } = presetsOf(ctx, character);
    return { status: 1, active, presets: JSON.parse(JSON.stringify(presets)) };
  },
  // [.., preset id] -> the preset is the one the server defends with.
  usePreset([charId, sessionkey, id], ctx) {
    const character = sessionCharacter(ctx, charId, sessionkey);
    if (!character) return { status: 0, error: 'Invalid session' };
    if (!presetOf(ctx, character, id)) return { status: 2, result: 'This preset does not exist.' };
    presetsOf(ctx, character).active = Number(id);
    return { status: 1 };
  },
  // [.., preset id, name, weapon, set, hair, back item, accessory, hair colour, skills, pet id]
  savePreset([charId, sessionkey, id, name, weapon, set, hair, back, accessory, hairColor, skills, petId], ctx) {
    const character = sessionCharacter(ctx, charId, sessionkey);
    if (!character) return { status: 0, error: 'Invalid session' };
    const preset = presetOf(ctx, character, id);
    if (!preset) return { status: 2, result: 'This preset does not exist.' };
    const text = typeof name === 'string' ? name.trim() : '';
    if (!text || [...text].length > NAME_LIMIT) return { status: 2, result: 'This preset name cannot be used.' };
    const pid = Number(petId) || 0;
    const pet = pid ? petsOf(ctx, character).find((p) => Number(p.pet_id) === pid) : null;
    if (pid && !pet) return { status: 2, result: 'You do not own this pet.' };
    const before = preset.pet && Number(preset.pet.pet_id) ? Number(preset.pet.pet_id) : 0;
    Object.assign(preset, { name: text, weapon, clothing: set, hair, back_item: back, accessory, hair_color: hairColor,
      skills: String(skills || '') });
    if (!pet) preset.pet = { pet_swf: null, pet_id: null, skills_off: null };
    else preset.pet = { pet_swf: pet.pet_swf, pet_id: pet.pet_id, skills_off: before === pid ? preset.pet.skills_off : '' };
    return { status: 1 };
  },
  // [.., preset id, saved pet id, skill position 2..6, 1 when the skill was off] -> { status, skills_off }
  togglePetSkill([charId, sessionkey, id, petId, position, wasOff], ctx) {
    const character = sessionCharacter(ctx, charId, sessionkey);
    if (!character) return { status: 0, error: 'Invalid session' };
    const preset = presetOf(ctx, character, id);
    if (!preset || !preset.pet || Number(preset.pet.pet_id) !== Number(petId) || !Number(petId)) {
      return { status: 2, result: 'Save this preset with this pet first.' };
    }
    const p = Number(position);
    if (!Number.isInteger(p) || p < 2 || p > 6) return { status: 2, result: 'This skill cannot be switched.' };
    const flags = offFlags(preset.pet.skills_off);
    flags[p - 1] = Number(wasOff) === 1 ? '0' : '1';
    preset.pet.skills_off = flags.join(',');
    return { status: 1, skills_off: preset.pet.skills_off };
  },
};

// The finish, once lib/finish.js has checked its session, payload and digest: it must name the battle the start
// granted; a win adds trophies, a loss takes some (never below 0).
function settleFinish(args, ctx, call) {
  const answer = finish.answerFinish(call.target, args, ctx);
  if (answer.status !== 1) return answer;
  const [charId, , code, , , , won] = params(args)[1] || [];
  const w = war(ctx);
  const granted = w.battles.get(String(charId));
  if (!granted || granted.code !== String(code)) return { status: 2, result: 'This battle was not started' };
  w.battles.delete(String(charId));
  const character = [...accounts(ctx).values()].flatMap((a) => a.characters)
    .find((c) => String(c.char_id) === String(charId));
  const p = playerOf(ctx, character);
  const seed = fixture(ctx);
  const change = won === true ? (seed.win_trophies || 25) : -(seed.loss_trophies || 10);
  p.trophy = Math.max(0, Number(p.trophy || 0) + change);
  return { ...answer, trophy: p.trophy };
}

exports.executeService = (args, ctx, call) => {
  const list = params(args);
  let answer;
  if (list[0] === 'finishBattle') answer = settleFinish(args, ctx, call);
  else {
    const run = commands[list[0]];
    answer = run ? run(Array.isArray(list[1]) ? list[1] : [], ctx) : { status: 0, error: `Unknown sub-command ${list[0]}` };
  }
  // What the Shadow War received, for DevServer.eventCalls (the session key left out).
  const sent = Array.isArray(list[1]) ? list[1].filter((_, i) => i !== 1) : [];
  received(ctx).push({ call: `ShadowWar.${list[0]}`, args: sent, answer: JSON.parse(JSON.stringify(answer)) });
  return answer;
};
