// The event leaderboard of the local server. The client names no event: the board is that of the event whose
// service the caller last called (its screen opens the board over itself), the Phantom Kyunoki's when it called none.
// Each event's board has its title and its own ranking of the players of fixtures/profiles.json and the caller, by
// the battles the caller won in that event (the won finishes the server accepted, lib/finish.js) and the others'
// fixed scores; three categories (this week, the season, all time; the last one when the client names none), with
// the heads of the first three, the rewards of each rank range and the caller's own standing.
'use strict';
const { sessionCharacter, params } = require('../lib/session');
const { received } = require('../lib/eventCalls');
const finish = require('../lib/finish');

const CATEGORIES = [['weekly', 'This Week'], ['season', 'Season'], ['all', 'All Time']];
const SCALE = { weekly: 1, season: 3, all: 7 };
const REWARDS = {
  1: ['tokens_500', 'hair_1_%s'],
  '2-3': ['tokens_300', 'material_1:5'],
  '4-10': ['tokens_100'],
  '11-50': ['gold_5000'],
};
// The events with a board: their service, the title, the finish calls whose wins count, and where the order of the
// other players starts (each board ranks them its own way).
const BOARDS = [
  { service: 'PhantomKyunokiEvent2026', title: 'Phantom Hunters', finishes: ['finishBattle'], first: 0 },
  { service: 'ChristmasEvent2025', title: 'Winter Festival Heroes', finishes: ['finishBattle'], first: 3 },
  { service: 'ThanksGivingEvent2025', title: 'Feast of Gratitude Hunters', finishes: ['finishBattle'], first: 5 },
  { service: 'AnniversaryEvent2026', title: 'Anniversary Champions', finishes: ['finishBattle', 'finishSpecialMission'],
    first: 7 },
  { service: 'IndependenceEvent2025', title: 'Independence Day Heroes', finishes: ['finishBattle'], first: 9 },
  { service: 'ConfrontingDeathEvent2025', title: 'Reapers Confronted', finishes: ['finishBattle'], first: 11 },
];

const serviceOf = (call) => String(call).slice(0, String(call).lastIndexOf('.'));

// The board of the event the character last called, else the first.
function boardOf(ctx, charId) {
  const calls = received(ctx);
  for (let i = calls.length - 1; i >= 0; i--) {
    if (String((calls[i].args || [])[0]) !== String(charId)) continue;
    const board = BOARDS.find((b) => b.service === serviceOf(calls[i].call));
    if (board) return board;
  }
  return BOARDS[0];
}

// The battles the character won in the board's event.
function winsOf(ctx, board, charId) {
  const calls = new Set(board.finishes.map((method) => `${board.service}.${method}`));
  return finish.received(ctx).filter((r) => calls.has(r.call) && String(r.named.charId) === String(charId)
    && r.answer && r.answer.status === 1).length;
}

// The head look of a record's sets, "%s" standing for the gender digit.
function head(sets, gender = 0) {
  const g = (v) => (typeof v === 'string' ? v.replace('%s', String(gender)) : v);
  return { hair_style: g(sets.hairstyle), face: g(sets.face), hair_color: sets.hair_color, skin_color: sets.skin_color };
}

exports.getData = (args, ctx) => {
  const list = params(args);
  const [charId, sessionkey, category] = list;
  const character = sessionCharacter(ctx, charId, sessionkey);
  let answer;
  if (!character) answer = { status: 0, error: 'Invalid session' };
  else {
    const which = category === null || category === undefined ? 'all' : String(category);
    if (!(which in SCALE)) answer = { status: 2, result: 'This leaderboard does not exist.' };
    else {
      const board = boardOf(ctx, character.char_id);
      const players = (ctx.readFixture('profiles.json') || {}).players || [];
      const own = winsOf(ctx, board, character.char_id);
      const rows = players.map((p, i) => ({
        char_id: p.char_id,
        name: (p.character_data || {}).character_name,
        kill: (140 - 9 * ((i + players.length - board.first) % players.length)) * SCALE[which],
        rank: (p.character_data || {}).character_rank || 1,
        sets: head(p.character_sets || {}),
      }));
      const s = character.summary || {};
      rows.push({ char_id: character.char_id, name: s.character_name, kill: own * SCALE[which],
        rank: s.character_rank || 1, sets: head(character.sets || {}, Number(s.character_gender) === 1 ? 1 : 0) });
      rows.sort((a, b) => b.kill - a.kill);
      const place = rows.findIndex((r) => String(r.char_id) === String(character.char_id)) + 1;
      answer = {
        status: 1,
        data: rows,
        rewards: REWARDS,
        categories: CATEGORIES,
        title: board.title,
        kill_text: `Your kills: ${own * SCALE[which]} (rank ${place})`,
        freeze: which === 'weekly' ? 'Frozen in 2d 4h' : '',
      };
    }
  }
  received(ctx).push({ call: 'LeaderboardService.getData', args: list, answer: { status: answer.status } });
  return answer;
};
