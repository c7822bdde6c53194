// The event leaderboard of the local server: three boards (this week, the season, all time; the last one when the
// client names none), each ranking the players of fixtures/profiles.json and the caller by kills, best first, with
// the heads of the first three, the rewards of each rank range and the caller's own standing.
'use strict';
const { sessionCharacter, params } = require('../lib/session');
const { received } = require('../lib/eventCalls');

const CATEGORIES = [['weekly', 'This Week'], ['season', 'Season'], ['all', 'All Time']];
const SCALE = { weekly: 1, season: 3, all: 7 };
const REWARDS = {
  1: ['tokens_500', 'hair_1_%s'],
  '2-3': ['tokens_300', 'material_1:5'],
  '4-10': ['tokens_100'],
  '11-50': ['gold_5000'],
};

exports.getData = (args, ctx) => {
  const list = params(args);
  const [charId, sessionkey, category] = list;
  const character = sessionCharacter(ctx, charId, sessionkey);
  let answer;
  if (!character) answer = { status: 0, error: 'Invalid session' };
  else {
    const board = category === null || category === undefined ? 'all' : String(category);
    if (!(board in SCALE)) answer = { status: 2, result: 'This leaderboard does not exist.' };
    else {
      const players = (ctx.readFixture('profiles.json') || {}).players || [];
      const own = (character.kyunoki && character.kyunoki.kills) || 0;
      const rows = players.map((p, i) => ({
        char_id: p.char_id,
        name: (p.character_data || {}).character_name,
        kill: (140 - 9 * i) * SCALE[board],
        rank: (p.character_data || {}).character_rank || 1,
        sets: {
          hair_style: (p.character_sets || {}).hairstyle,
          face: (p.character_sets || {}).face,
          hair_color: (p.character_sets || {}).hair_color,
          skin_color: (p.character_sets || {}).skin_color,
        },
      }));
      const s = character.summary || {};
      rows.push({ char_id: character.char_id, name: s.character_name, kill: own * SCALE[board], rank: s.character_rank || 1,
        sets: { hair_style: (character.sets || {}).hairstyle, face: (character.sets || {}).face,
          hair_color: (character.sets || {}).hair_color, skin_color: (character.sets || {}).skin_color } });
      rows.sort((a, b) => b.kill - a.kill);
      const place = rows.findIndex((r) => String(r.char_id) === String(character.char_id)) + 1;
      answer = {
        status: 1,
        data: rows,
        rewards: REWARDS,
        categories: CATEGORIES,
        title: 'Phantom Hunters',
        kill_text: `Your kills: ${own * SCALE[board]} (rank ${place})`,
        freeze: board === 'weekly' ? 'Frozen in 2d 4h' : '',
      };
    }
  }
  received(ctx).push({ call: 'LeaderboardService.getData', args: list, answer: { status: answer.status } });
  return answer;
};
