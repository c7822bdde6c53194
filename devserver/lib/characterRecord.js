// The character record of the local server, as "SystemLogin.getCharacterData" hands it out and the profile calls
// read it: fixtures/character_data.json under the character's own fields, with what this run changed of them (PvP
// points, skills, owned lists, sage mode, resets, clan, welcome flags, mail, purchases).
'use strict';
const { sessionAccount, sessionCharacter } = require('./session');
const { pvpPoints } = require('./pvp');
const { skillState } = require('./skills');
const { recordLists } = require('./inventory');
const { senjutsuState } = require('./senjutsu');
const { inventory: resetsInventory } = require('./resets');
const { characterClan } = require('./clans');
const { welcomeStatus, packageStatus } = require('./welcome');
const { hasUnread } = require('./mailbox');
const { withPurchases } = require('./accountShop');

// The record of the session's character, or status 0 for a session or character that does not hold.
function characterRecord(ctx, charId, sessionkey) {
  const character = sessionCharacter(ctx, charId, sessionkey);
  if (!character) return { status: 0, error: 'Invalid session' };
  const base = ctx.readFixture('character_data.json') || {};
  const data = JSON.parse(JSON.stringify(base));
  data.status = 1;
  data.character_sets = { ...data.character_sets, ...character.sets };
  if (Array.isArray(character.favorites)) {
    data.character_inventory = { ...data.character_inventory, char_item_favorites: character.favorites.join(',') };
  }
  const s = character.summary;
  // The XP as the won battles of this run raised it (lib/finish.js).
  data.character_data = { ...data.character_data, character_level: s.character_level,
    character_xp: Number(s.character_xp) || 0, character_rank: s.character_rank,
    character_talent_1: s.character_talent_1, character_talent_2: s.character_talent_2,
    character_talent_3: s.character_talent_3 };
  // The PvP points of its PvP record, as the shops and the battles of this run left them (lib/pvp.js).
  data.character_data.character_pvp_points = pvpPoints(ctx, character);
  // The owned skills and the token balance as this run changed them.
  data.character_inventory = { ...data.character_inventory,
    char_skills: skillState(ctx, character).owned.join(',') };
  const account = sessionAccount(ctx, sessionkey);
  if (account && account.tokens !== undefined) data.tokens = account.tokens;
  if (character.points) data.character_points = { ...character.points };
  // The talent skills learned this run (handlers/TalentService.js).
  if (character.talent_skills) {
    data.character_inventory = { ...data.character_inventory,
      char_talent_skills: character.talent_skills.map((e) => `${e.item_id}:${e.item_level}`).join(',') };
  }
  // The owned lists as this run's sales and uses changed them (lib/inventory.js).
  const owned = recordLists(ctx, character);
  if (owned) data.character_inventory = { ...data.character_inventory, ...owned };
  // The sage mode, its points and skills as this run changed them (lib/senjutsu.js).
  if (character.senjutsu || character.senjutsu_state) {
    const sage = senjutsuState(character);
    data.character_data = { ...data.character_data, character_senjutsu: sage.mode, character_ss: sage.ss };
    data.character_inventory = { ...data.character_inventory,
      char_senjutsu_skills: sage.skills.filter((e) => e.level > 0).map((e) => `${e.id}:${e.level}`).join(',') };
    data.character_sets = { ...data.character_sets, senjutsu_skills: sage.equipped.join(',') };
  }
  // The rename badges as this run changed them (handlers/CharacterService.js).
  if (character.rename_badges > 0) {
    const rest = String(data.character_inventory.char_essentials || '').split(',')
      .filter((e) => e && !e.startsWith('essential_01:'));
    data.character_inventory = { ...data.character_inventory,
      char_essentials: [...rest, `essential_01:${character.rename_badges}`].join(',') };
  }
  // The Seal Gan, scrolls, sage mode and class as the reset screens, the class change and the skill offers left them
  // (lib/resets.js).
  data.character_inventory = resetsInventory(character, data.character_inventory);
  for (const field of ['character_senjutsu', 'character_class']) {
    if (s[field] !== undefined) data.character_data[field] = s[field];
  }
  // The clan as the clan service keeps it (lib/clans.js): its id, name and logo.
  const clan = characterClan(ctx, character.char_id);
  if (clan) data.clan = clan;
  data.events = { ...data.events, tutorial_complete: character.tutorial_complete === false ? 0 : 1 };
  // The welcome calendar and package as this run left them (lib/welcome.js).
  if (character.welcome) {
    data.events.welcome_bonus = welcomeStatus(ctx, character);
    data.events.welcome_package = packageStatus(ctx, character);
  }
  data.has_unread_mails = hasUnread(ctx, character);
  data.server_time = Math.floor(Date.now() / 1000);
  if (character.news_board) data.news_board = ctx.readFixture('news_board.json') || null;
  if (character.tokens !== undefined) data.tokens = character.tokens;
  // The character's own feature words, in place of the fixture's.
  if (Array.isArray(character.features)) data.features = [...character.features];
  // Hairs, sets and animations bought and animations worn this run (lib/accountShop.js).
  return withPurchases(data, character);
}

module.exports = { characterRecord };
