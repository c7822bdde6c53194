// What the local server keeps of a character's owned items: the eight owned lists of the character record
// ("id:count" entries joined by ","; hairs have no count), starting from the shared record fixture and the
// character's own `inventory` overrides of accounts.json, then as this run's sales and uses change them.
'use strict';

const LISTS = ['char_weapons', 'char_back_items', 'char_accessories', 'char_sets', 'char_hairs', 'char_materials',
  'char_essentials', 'char_items'];

// The owned list that holds an item of this id, by the text before its first "_".
const LIST_OF = { wpn: 'char_weapons', back: 'char_back_items', accessory: 'char_accessories', set: 'char_sets',
  hair: 'char_hairs', material: 'char_materials', essential: 'char_essentials', item: 'char_items' };

function listOf(id) {
  return LIST_OF[String(id).split('_')[0]];
}

// The character's lists, made once per run.
function inventory(ctx, character) {
  if (!character.owned) {
    const base = (ctx.readFixture('character_data.json') || {}).character_inventory || {};
    character.owned = {};
    for (const key of LISTS) character.owned[key] = String((character.inventory || {})[key] ?? base[key] ?? '');
  }
  return character.owned;
}

const entries = (text) => String(text || '').split(',').filter((e) => e !== '');

// How many of the id the list holds: an entry without a count is one.
function count(ctx, character, id) {
  const list = listOf(id);
  if (!list) return 0;
  let n = 0;
  for (const e of entries(inventory(ctx, character)[list])) {
    const [eid, c] = e.split(':');
    if (eid === id) n += c === undefined ? 1 : Number(c) || 0;
  }
  return n;
}

// Takes n of the id off its list; an entry left with none (or without a count) goes.
function remove(ctx, character, id, n) {
  const list = listOf(id);
  const owned = inventory(ctx, character);
  owned[list] = entries(owned[list]).flatMap((e) => {
    const [eid, c] = e.split(':');
    if (eid !== id) return [e];
    if (c === undefined) return [];
    const left = (Number(c) || 0) - n;
    return left > 0 ? [`${eid}:${left}`] : [];
  }).join(',');
}

// Adds n of the id to its list (a hair once).
function add(ctx, character, id, n) {
  const list = listOf(id);
  if (!list) return;
  const owned = inventory(ctx, character);
  const have = count(ctx, character, id);
  if (list === 'char_hairs') {
    if (have === 0) owned[list] = [...entries(owned[list]), id].join(',');
    return;
  }
  const rest = entries(owned[list]).filter((e) => e.split(':')[0] !== id);
  owned[list] = [...rest, `${id}:${have + n}`].join(',');
}

// The lists for the character record: only once the character has any of its own.
function recordLists(ctx, character) {
  return character.owned || character.inventory ? { ...inventory(ctx, character) } : null;
}

module.exports = { inventory, count, remove, add, listOf, recordLists };
