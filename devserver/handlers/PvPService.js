// PvP calls of the local server: the access check behind the village's PvP button, the lobby's statistics and its
// bug reports. Each checks the session; a character of another account is refused.
'use strict';
const { params, sessionCharacter } = require('../lib/session');
const { battles, fighter, ranked, stats } = require('../lib/pvp');

function own(args, ctx) {
  const [charId, sessionkey] = params(args);
  return sessionCharacter(ctx, charId, sessionkey);
}

// [character id, session key] -> status 1 with the PvP server's address.
exports.checkAccess = (args, ctx) => {
  if (!own(args, ctx)) return { status: 0, error: 'Invalid session' };
  return { status: 1, url: 'local' };
};

// [character id, session key] -> status 1 with the statistics record.
exports.getCharacterStats = (args, ctx) => {
  const character = own(args, ctx);
  if (!character) return { status: 2, result: 'Invalid session' };
  return { status: 1, data: stats(ctx, character.char_id) };
};

// [character id, session key, title, description]: kept in the run's list ("DevServer.pvpBugReports" reads it).
exports.reportBug = (args, ctx) => {
  const character = own(args, ctx);
  if (!character) return { status: 2, result: 'Invalid session' };
  const [, , title, description] = params(args);
  if (typeof title !== 'string' || !title.trim() || typeof description !== 'string' || !description.trim())
    return { status: 2, result: 'A report needs a title and a description' };
  (ctx.state.pvpBugReports = ctx.state.pvpBugReports || []).push({ char_id: character.char_id, title, description });
  return { status: 1, result: 'Thank you! Your report was sent.' };
};

// --- battle history --------------------------------------------------------------------------------------------
// The battles of a player: those of fixtures/pvp.json's `battles` (their replays are fixture files) and those this
// run's "/pvp" channel finished, newest first. A battle is { id, host, enemy, winner, type, date, trophy: {char id:
// trophies won or lost} } with summaries of both fighters.

function fighterSummary(ctx, id) {
  const f = fighter(ctx, id);
  return { id: f.id, name: f.name, level: f.level, rank: f.rank, trophy: Number(stats(ctx, id).trophy) || 0 };
}

function battlesOf(ctx, charId) {
  const seed = ctx.readFixture('pvp.json') || {};
  const fixed = (seed.battles || []).map((b) => ({ ...b, host: fighterSummary(ctx, b.host),
    enemy: fighterSummary(ctx, b.enemy) }));
  const all = [...fixed, ...battles(ctx).finished];
  return all.filter((b) => String(b.host.id) === String(charId) || String(b.enemy.id) === String(charId)).reverse();
}

function talentsOf(f) {
  return [f.talent_1 || null, f.talent_2 || null, f.talent_3 || null];
}

function fighterDetail(ctx, summary) {
  const f = fighter(ctx, summary.id);
  const skills = typeof f.set.skills === 'string' ? f.set.skills.split(',').filter(Boolean) : f.set.skills || [];
  return { ...summary, skills, talents: talentsOf(f), special_class: f.special_class,
    set: { clothing: f.set.clothing || null, accessory: null, back_item: f.set.back_item || null,
      weapon: f.set.weapon || null, hairstyle: f.set.hairstyle, face: f.set.face, hair_color: f.set.hair_color,
      skin_color: f.set.skin_color } };
}

// [character id, session key] -> status 1 with the player's battles.
exports.getBattleActivity = (args, ctx) => {
  const character = own(args, ctx);
  if (!character) return { status: 2, result: 'Invalid session' };
  const mine = String(character.char_id);
  const rows = battlesOf(ctx, mine).map((b) => ({ id: b.id, won: String(b.winner) === mine, type: b.type || '',
    trophy: (b.trophy || {})[mine] || 0, date: b.date, host: b.host, enemy: b.enemy }));
  return { status: 1, battles: rows };
};

// [character id, session key, battle id] -> status 1 with both fighters' skills, talents, gear and head.
exports.getDetailBattle = (args, ctx) => {
  const character = own(args, ctx);
  if (!character) return { status: 2, result: 'Invalid session' };
  const [, , battleId] = params(args);
  const b = battlesOf(ctx, character.char_id).find((row) => String(row.id) === String(battleId));
  if (!b) return { status: 2, result: 'That battle is not in your history' };
  const mine = String(character.char_id);
  return { status: 1, won: String(b.winner) === mine, trophy: (b.trophy || {})[mine] || 0, date: b.date,
    host: fighterDetail(ctx, b.host), enemy: fighterDetail(ctx, b.enemy) };
};

// [character id, session key] -> the trophy board (every player with a PvP record of trophies, lib/pvp.js) with
// the player's own place.
exports.getLeaderboard = (args, ctx) => {
  const character = own(args, ctx);
  if (!character) return { status: 2, result: 'Invalid session' };
  const rows = ranked(ctx).map((r) => {
    const f = fighter(ctx, r.id);
    return { id: r.id, char_id: r.id, name: f.name, trophy: r.trophy, rank: f.rank, league: r.league,
      sets: { hair_style: f.set.hairstyle, face: f.set.face, hair_color: f.set.hair_color, skin_color: f.set.skin_color } };
  });
  const mine = stats(ctx, character.char_id);
  const place = rows.findIndex((r) => String(r.char_id) === String(character.char_id));
  return { status: 1, trophy: mine.trophy, pos: place >= 0 ? place + 1 : '-', league: mine.league, data: rows };
};
