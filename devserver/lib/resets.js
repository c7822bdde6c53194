// What the local server keeps for the reset screens, the special class change and the two skill offers: the counts
// the character holds of the three kinds of Ninja Seal Gan and of the Secret Scroll of Wisdom (`held_items` on the
// character, seeded from the account fixture), its elements, talents, sage mode and class in its summary (so the roster and the character record report them), and
// the tokens on the account. A reset takes 5 Seal Gan from a free account and 1 from any other; Seal Gan cost 200
// tokens each.
'use strict';
const { params, sessionAccount, sessionCharacter } = require('./session');
const { skillRows, skillState } = require('./skills');

const GAN_PRICE = 200;
const ELEMENT_GAN = 'material_1001';
const TALENT_GAN = 'essential_02';
const SENJUTSU_GAN = 'essential_11';
const WISDOM_SCROLL = 'essential_10';
const HELD = [ELEMENT_GAN, TALENT_GAN, SENJUTSU_GAN, WISDOM_SCROLL];
const CLASS_SKILLS = ['skill_4000', 'skill_4001', 'skill_4002', 'skill_4003', 'skill_4004'];
const CLASS_PRICE = { emblem: 1500, free: 2500 };

const empty = (v) => v === null || v === undefined || ['', '0', 'null'].includes(String(v));

function sealGan(character) {
  if (!character.held_items) character.held_items = {};
  for (const id of HELD) character.held_items[id] = Number(character.held_items[id] || 0);
  return character.held_items;
}

// A record list with the character's held counts of the ids in it: the entries of `list` without those ids, then
// theirs.
function withHeld(character, list, ids) {
  const held = sealGan(character);
  const rest = String(list || '').split(',').filter((e) => e && !ids.includes(e.split(':')[0]));
  return [...rest, ...ids.filter((id) => held[id] > 0).map((id) => `${id}:${held[id]}`)].join(',');
}

// The character record's inventory with the held counts these calls changed.
function inventory(character, inv) {
  return { ...inv,
    char_materials: withHeld(character, inv.char_materials, [ELEMENT_GAN]),
    char_essentials: withHeld(character, inv.char_essentials, [TALENT_GAN, SENJUTSU_GAN, WISDOM_SCROLL]) };
}

// The caller of a call whose first two arguments are `first` and `second` in the order given.
function caller(ctx, args, sessionFirst) {
  const p = params(args);
  const [charId, sessionkey] = sessionFirst ? [p[1], p[0]] : [p[0], p[1]];
  const account = sessionAccount(ctx, sessionkey);
  const character = sessionCharacter(ctx, charId, sessionkey);
  return account && character ? { account, character, rest: p.slice(2) } : null;
}
const INVALID = { status: 5, error: 'Invalid session' };

const resetPrice = (account) => (Number(account.account_type) === 0 ? 5 : 1);

// A reset: refused with status 0 for an empty pick, status 2 when the Seal Gan do not reach; `apply` returns the
// reply's extra fields or a refusal.
function reset(ctx, args, gan, isEmpty, apply) {
  const who = caller(ctx, args, false);
  if (!who) return INVALID;
  const [pick] = who.rest;
  if (isEmpty(pick)) return { status: 0 };
  const held = sealGan(who.character);
  const price = resetPrice(who.account);
  if (held[gan] < price) return { status: 2, error: 'Not enough Ninja Seal Gan' };
  const extra = apply(who, pick);
  if (extra.status) return extra;
  held[gan] -= price;
  return { status: 1, ...extra };
}

// [character id, session key, element values] -> those elements are unset and their jutsu forgotten.
exports.resetElements = (args, ctx) =>
  reset(ctx, args, ELEMENT_GAN, (pick) => !Array.isArray(pick) || pick.length === 0, ({ character }, pick) => {
    const s = character.summary;
    const picked = new Set(pick.map(String));
    for (const k of [1, 2, 3]) if (picked.has(String(s[`character_element_${k}`]))) s[`character_element_${k}`] = 0;
    const rows = skillRows(ctx);
    const state = skillState(ctx, character);
    const forgotten = (id) => picked.has(String((rows.get(id) || {}).type));
    state.owned = state.owned.filter((id) => !forgotten(id));
    const equipped = String((character.sets || {}).skills || '').split(',').filter((id) => id && !forgotten(id));
    if (character.sets) character.sets.skills = equipped.join(',');
    return {};
  });

// [character id, session key, talent id] -> the talent's slot is emptied (a secret talent in slot 3 moves up into
// slot 2) and its learned skills are gone.
exports.resetTalents = (args, ctx) =>
  reset(ctx, args, TALENT_GAN, empty, ({ character }, pick) => {
    const s = character.summary;
    const slot = [1, 2, 3].find((k) => String(s[`character_talent_${k}`]) === String(pick));
    if (!slot) return { status: 3, error: 'You do not have this talent' };
    s[`character_talent_${slot}`] = null;
    if (slot === 2 && !empty(s.character_talent_3)) {
      s.character_talent_2 = s.character_talent_3;
      s.character_talent_3 = null;
    }
    if (character.talent_skills) character.talent_skills = character.talent_skills.filter((e) => e.talent_type !== pick);
    return {};
  });

// [character id, session key, sage mode] -> no sage mode, and no senjutsu skills learned or equipped.
exports.resetSenjutsu = (args, ctx) =>
  reset(ctx, args, SENJUTSU_GAN, empty, ({ character }, pick) => {
    if (String(character.summary.character_senjutsu) !== String(pick)) return { status: 3, error: 'You do not have this sage mode' };
    character.summary.character_senjutsu = null;
    character.senjutsu_skills = '';
    if (character.senjutsu_state) Object.assign(character.senjutsu_state, { skills: [], equipped: [] });
    if (character.sets) character.sets.senjutsu_skills = '';
    return { senjutsu_equipped_skills: '', senjutsu_skills: '' };
  });

// A purchase of Seal Gan: [session key, character id, quantity]; status 2 when the tokens do not reach.
function buy(ctx, args, gan, reply) {
  const who = caller(ctx, args, true);
  if (!who) return INVALID;
  const n = Number(who.rest[0]);
  if (!Number.isInteger(n) || n < 1 || n > 999) return { status: 0, error: 'Invalid amount' };
  const cost = n * GAN_PRICE;
  if (Number(who.account.tokens || 0) < cost) return { status: 2 };
  who.account.tokens = Number(who.account.tokens || 0) - cost;
  sealGan(who.character)[gan] += n;
  return { status: 1, ...reply(n, who.account) };
}
exports.buyGanMaterial = (args, ctx) => buy(ctx, args, ELEMENT_GAN, (n) => ({ gan: n }));
exports.buyTalentEssential = (args, ctx) => buy(ctx, args, TALENT_GAN, () => ({}));
exports.buySenjutsuEssential = (args, ctx) =>
  buy(ctx, args, SENJUTSU_GAN, (n, account) => ({ result: `You bought ${n} Ninja Seal Gan.`, tokens: account.tokens }));

// [character id, session key] -> the two class change prices.
exports.getClassChangePrice = (args, ctx) => {
  if (!caller(ctx, args, false)) return INVALID;
  return { status: 1, price_emblem: CLASS_PRICE.emblem, price_free: CLASS_PRICE.free };
};

// [character id, session key, class skill] -> the character's class, for the emblem price on a premium account and
// the free price on any other.
exports.changeSpecialClass = (args, ctx) => {
  const who = caller(ctx, args, false);
  if (!who) return INVALID;
  const [classSkill] = who.rest;
  if (!CLASS_SKILLS.includes(String(classSkill))) return { status: 0, error: 'Unknown class' };
  const s = who.character.summary;
  if (String(s.character_class) === String(classSkill)) return { status: 2, result: 'You already have this class.' };
  const price = Number(who.account.account_type) === 1 ? CLASS_PRICE.emblem : CLASS_PRICE.free;
  if (Number(who.account.tokens || 0) < price) return { status: 2, result: 'You do not have enough tokens.' };
  who.account.tokens = Number(who.account.tokens || 0) - price;
  s.character_class = String(classSkill);
  return { status: 1, result: 'Your class has been changed.' };
};

module.exports.inventory = inventory;
module.exports.held = sealGan;
module.exports.caller = caller;
module.exports.WISDOM_SCROLL = WISDOM_SCROLL;
