// The gear screen's sales and item uses on the local server. Prices and the usable flag come from the item rows of
// the served game data ("library"); what a use gives comes from fixtures/item_use.json (per item: the text for the
// player and the rewards of one use); the owned lists are those of lib/inventory.js.
'use strict';
const { params, sessionAccount, sessionCharacter } = require('./session');
const { gameDataFile } = require('./skills');
const inventory = require('./inventory');

const SELL_LIMIT = 100;

function itemRow(ctx, id) {
  if (!ctx.state.itemRows) {
    const doc = gameDataFile(ctx, 'library');
    const rows = Array.isArray(doc) ? doc : [];
    ctx.state.itemRows = new Map(rows.filter((r) => r && r.id).map((r) => [String(r.id), r]));
  }
  return ctx.state.itemRows.get(String(id));
}

// The ids the character wears, as the owned lists hold them.
function worn(character) {
  const g = String(character.summary.character_gender === 1 ? 1 : 0);
  const s = character.sets || {};
  return [s.weapon, s.back_item, s.accessory, s.clothing, s.hairstyle].map((id) => String(id || '').replace('%s', g));
}

const wholeNumber = (v) => (Number.isInteger(Number(v)) && String(v).trim() !== '' ? Number(v) : NaN);

// [character id, session key, item id, quantity] -> the gold balance after the sale. The error codes 269 (not
// sellable) and 230 (a quantity the character cannot sell) go to the client's error screen; the worn item's last
// copy is refused with a reason.
exports.sellItem = (args, ctx) => {
  const [charId, sessionkey, itemId, quantity] = params(args);
  const character = sessionCharacter(ctx, charId, sessionkey);
  if (!character) return { status: 0, error: 'Invalid session' };
  const id = String(itemId);
  const n = wholeNumber(quantity);
  const owned = inventory.count(ctx, character, id);
  if (worn(character).includes(id) && owned - n < 1) return { status: 2, result: 'You cannot sell what you are wearing.' };
  const row = itemRow(ctx, id);
  if (!row || !row.sellable || !inventory.listOf(id)) return { status: 0, error: '269' };
  if (!(n >= 1 && n <= SELL_LIMIT && n <= owned)) return { status: 0, error: '230' };
  inventory.remove(ctx, character, id, n);
  const gold = Number(character.summary.character_gold || 0) + n * Number(row.sell_price || 0);
  character.summary.character_gold = gold;
  return { status: 1, data: { character_gold: gold } };
};

// One use's rewards times the quantity: an amount reward ("gold_50") or a counted item ("material_1:2") grows, a
// plain id comes that many times.
function scaled(rewards, n) {
  return rewards.flatMap((r) => {
    const amount = /^([a-z]+)_(\d+)$/.exec(r);
    if (amount && ['gold', 'tokens', 'xp', 'tp'].includes(amount[1])) return [`${amount[1]}_${Number(amount[2]) * n}`];
    const counted = /^(.+):(\d+)$/.exec(r);
    if (counted) return [`${counted[1]}:${Number(counted[2]) * n}`];
    return Array(n).fill(r);
  });
}

// [character id, session key, item id, quantity] -> the text for the player, the rewards and how many were spent. A
// quantity above the account's bulk limit (1 unless the account sets `bulk_use_max`) or above the owned count is
// refused with a reason.
exports.useItem = (args, ctx) => {
  const [charId, sessionkey, itemId, quantity] = params(args);
  const account = sessionAccount(ctx, sessionkey);
  const character = sessionCharacter(ctx, charId, sessionkey);
  if (!account || !character) return { status: 0, error: 'Invalid session' };
  const id = String(itemId);
  const row = itemRow(ctx, id);
  if (!row || !row.usable) return { status: 2, result: 'This item cannot be used.' };
  const n = wholeNumber(quantity);
  const limit = Number(account.bulk_use_max) > 1 ? Number(account.bulk_use_max) : 1;
  if (!(n >= 1 && n <= limit)) return { status: 2, result: `You can use at most ${limit} at once.` };
  if (n > inventory.count(ctx, character, id)) return { status: 2, result: 'You do not have that many.' };
  inventory.remove(ctx, character, id, n);
  const uses = ctx.readFixture('item_use.json') || {};
  const use = uses[id] || {};
  const rewards = scaled(Array.isArray(use.rewards) ? use.rewards : [], n);
  for (const r of rewards) {
    const gold = /^gold_(\d+)$/.exec(r);
    if (gold) character.summary.character_gold = Number(character.summary.character_gold || 0) + Number(gold[1]);
    const counted = /^(.+):(\d+)$/.exec(r);
    if (counted) inventory.add(ctx, character, counted[1], Number(counted[2]));
  }
  return { status: 1, result: use.result || `${row.name} used.`, rewards, used: n };
};

// The order in which the battle bag's two messages arrived: the PvP scroll actions ("Battle.action.scroll" on
// "/pvp") and the use calls, one list for the run.
function arrivals(ctx) {
  ctx.state.battleItemArrivals = ctx.state.battleItemArrivals || [];
  return ctx.state.battleItemArrivals;
}
exports.noteScroll = (ctx, payload) => {
  arrivals(ctx).push({ kind: 'scroll', battle_id: payload && payload.battle_id, scroll_id: payload && payload.scroll_id });
};
exports.arrivals = arrivals;

// [session key, character id, item id] -> the item used in a battle: one of the owned consumables is spent.
exports.useBattleItem = (args, ctx) => {
  const [sessionkey, charId, itemId] = params(args);
  const character = sessionCharacter(ctx, charId, sessionkey);
  if (!character) return { status: 0, error: 'Invalid session' };
  const id = String(itemId);
  arrivals(ctx).push({ kind: 'use', item_id: id });
  const row = itemRow(ctx, id);
  if (!row || inventory.listOf(id) !== 'char_items') return { status: 2, result: 'This item cannot be used in battle.' };
  if (inventory.count(ctx, character, id) < 1) return { status: 2, result: 'You have none of this item left.' };
  inventory.remove(ctx, character, id, 1);
  return { status: 1 };
};

// --- gear presets: named outfits kept per character for the run ---------------------------------------------------
const PRESET_SLOTS = 4;
const PRESET_SLOT_TOKENS = 500;
const ITEM_ID = /^(wpn|set|back|accessory|hair)_[A-Za-z0-9_%]+$/;

function presetsOf(character) {
  if (!Array.isArray(character.gear_presets)) character.gear_presets = [];
  return character.gear_presets;
}

// [character id, session key] -> the character's presets, in slot order.
exports.getGearPresets = (args, ctx) => {
  const [charId, sessionkey] = params(args);
  const character = sessionCharacter(ctx, charId, sessionkey);
  if (!character) return { status: 0, error: 'Invalid session' };
  return { status: 1, presets: presetsOf(character) };
};

// [character id, session key] -> one more preset slot, empty and named by its place: the first is free, each
// further one costs 500 tokens; the token balance after it.
exports.unlockGearPresetSlot = (args, ctx) => {
  const [charId, sessionkey] = params(args);
  const account = sessionAccount(ctx, sessionkey);
  const character = sessionCharacter(ctx, charId, sessionkey);
  if (!account || !character) return { status: 0, error: 'Invalid session' };
  const presets = presetsOf(character);
  if (presets.length >= PRESET_SLOTS) return { status: 2, result: 'Every preset slot is unlocked.' };
  const price = presets.length === 0 ? 0 : PRESET_SLOT_TOKENS;
  const tokens = Number(account.tokens || 0);
  if (tokens < price) return { status: 2, result: 'You do not have enough tokens.' };
  account.tokens = tokens - price;
  const id = presets.reduce((n, p) => Math.max(n, Number(p.id) || 0), 0) + 1;
  presets.push({ id, name: `Preset ${presets.length + 1}` });
  return { status: 1, tokens: account.tokens };
};

// [character id, session key, preset id, weapon, clothing, hair, back item, accessory, hair colours] -> the preset
// holds that outfit.
exports.updateGearPreset = (args, ctx) => {
  const [charId, sessionkey, presetId, weapon, clothing, hair, back, accessory, hairColor] = params(args);
  const character = sessionCharacter(ctx, charId, sessionkey);
  if (!character) return { status: 0, error: 'Invalid session' };
  const preset = presetsOf(character).find((p) => String(p.id) === String(presetId));
  if (!preset) return { status: 2, result: 'This preset does not exist.' };
  const ids = [weapon, clothing, hair, back, accessory];
  if (!ids.every((id) => typeof id === 'string' && ITEM_ID.test(id))) return { status: 2, result: 'That outfit cannot be kept.' };
  const colour = String(hairColor == null ? '' : hairColor);
  if (!/^[0-9a-z]*\|[0-9a-z]*$/i.test(colour)) return { status: 2, result: 'That outfit cannot be kept.' };
  Object.assign(preset, { weapon, clothing, hair, back_item: back, accessory, hair_color: colour });
  return { status: 1 };
};

// [character id, session key, preset id, new name] -> the preset's new name: 1 to 20 characters, no markup.
exports.renameGearPreset = (args, ctx) => {
  const [charId, sessionkey, presetId, name] = params(args);
  const character = sessionCharacter(ctx, charId, sessionkey);
  if (!character) return { status: 0, error: 'Invalid session' };
  const preset = presetsOf(character).find((p) => String(p.id) === String(presetId));
  if (!preset) return { status: 2, result: 'This preset does not exist.' };
  const text = typeof name === 'string' ? name.trim() : '';
  if ([...text].length < 1 || [...text].length > 20 || /[<>&"']/.test(text)) {
    return { status: 2, result: 'This preset name cannot be used.' };
  }
  preset.name = text;
  return { status: 1 };
};
