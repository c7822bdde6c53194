// What a won boss battle of an event pays on the local server: the boss's row of the event's game-data record
// (`bosses`, a list of rows, one row, or rows by boss key; or `boss`, one row), found by the boss key the battle was
// started with (the first enemy of the row's `id`, of each battle's list where the row has several battles), at the
// character's level:
//   gold  the integer part of the row's `gold` formula with `level` the character's level ("level * 100"; a plain
//         figure stands as it is), or `gold_per_level` times the level when that is above 0;
//   XP    the same of the row's `xp` (or `xp_per_level`); a row without either pays the gold figure as its XP,
//         which is what the boss pages show as its experience, and so does an event whose pages show the gold
//         figure as the experience whatever the row says (`xpIsGold`);
//   items the row's first drop of `rewards` (an id, or a record with its `id`), "%s" standing for the gender digit,
//         granted into the character's inventory (a currency drop into its balance).
// The answer's gold and XP are added by lib/finish.js.
'use strict';
const { setting } = require('./skills');
const { grantEntry } = require('./grants');

// The value of a formula of + - * / % ^ (power, right-associative) and brackets over numbers and the named
// variables; NaN for a formula that does not read.
function formula(text, variables) {
  if (typeof text === 'number') return text;
  const tokens = String(text ?? '').match(/\d+(?:\.\d+)?|[A-Za-z_]\w*|[-+*/%^()]|\S/g) || [];
  let at = 0;
  const peek = () => tokens[at];
  const take = () => tokens[at++];
  function primary() {
    const t = take();
    if (t === '(') {
      const v = sum();
      return take() === ')' ? v : NaN;
    }
    if (t !== undefined && /^\d/.test(t)) return Number(t);
    if (t !== undefined && /^[A-Za-z_]/.test(t)) return Object.hasOwn(variables, t) ? Number(variables[t]) : NaN;
    return NaN;
  }
  function power() {
    const base = primary();
    if (peek() !== '^') return base;
    take();
    return base ** power();
  }
  function product() {
    let v = power();
    while (['*', '/', '%'].includes(peek())) {
      const op = take();
      const r = power();
      v = op === '*' ? v * r : op === '/' ? v / r : v % r;
    }
    return v;
  }
  function sum() {
    let v = product();
    while (['+', '-'].includes(peek())) v = take() === '+' ? v + product() : v - product();
    return v;
  }
  const value = sum();
  return at === tokens.length ? value : NaN;
}

function rowsOf(record) {
  const rows = [];
  for (const block of [record.bosses, record.boss]) {
    if (Array.isArray(block)) rows.push(...block);
    else if (block && typeof block === 'object') rows.push(...('id' in block ? [block] : Object.values(block)));
  }
  return rows.filter((row) => row && typeof row === 'object');
}

// The boss keys of a row: the first enemy of its list, or of each battle's list.
function keysOf(row) {
  const first = (list) => String(Array.isArray(list) ? list[0] : list);
  const id = row.id;
  if (id && typeof id === 'object' && !Array.isArray(id)) return Object.values(id).map(first);
  return [first(id)];
}

function figure(row, key, level) {
  const perLevel = Number(row[`${key}_per_level`]);
  if (perLevel > 0) return Math.trunc(perLevel * level);
  const value = Math.trunc(formula(row[key], { level }));
  return Number.isFinite(value) && value > 0 ? value : 0;
}

// The boss's row of the event's record, or undefined.
function bossRow(ctx, recordKey, bossKey) {
  return rowsOf(setting(ctx, recordKey) || {}).find((row) => keysOf(row).includes(String(bossKey)));
}

// The pay of a won battle against the boss ({ xp, gold, items }), its drop granted to who ({ account, character });
// nothing for a boss the record has no row of.
function payBoss(ctx, who, recordKey, bossKey, { xpIsGold = false } = {}) {
  return payRow(ctx, who, bossRow(ctx, recordKey, bossKey), { xpIsGold });
}

// The pay of a won battle by a boss row read as above (gold, xp, rewards), its drop granted to who; nothing for no row.
function payRow(ctx, who, row, { xpIsGold = false } = {}) {
  if (!row || typeof row !== 'object') return { xp: 0, gold: 0, items: [] };
  const summary = who.character.summary || {};
  const level = Number(summary.character_level) || 1;
  const gold = figure(row, 'gold', level);
  const hasXp = !xpIsGold && (row.xp !== undefined || Number(row.xp_per_level) > 0);
  const xp = hasXp ? figure(row, 'xp', level) : gold;
  const first = (Array.isArray(row.rewards) ? row.rewards : [])[0];
  const id = first && typeof first === 'object' ? first.id : first;
  const items = [];
  if (typeof id === 'string' && id !== '') {
    const drop = id.replace('%s', String(Number(summary.character_gender) === 1 ? 1 : 0));
    grantEntry(ctx, who.account || {}, who.character, drop);
    items.push(drop);
  }
  return { xp, gold, items };
}

module.exports = { formula, bossRow, payBoss, payRow };
