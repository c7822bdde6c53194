// The encyclopedia tagger's marks (<fixtures>/ency_tags.json: the marked ids per category at the start of a run, and
// `locked`, ids whose mark cannot be flipped). Only a staff account (type 99) reads or flips them; the marks live in
// memory for the run.
'use strict';
const { params, sessionAccount, sessionCharacter } = require('../lib/session');

const CATEGORIES = ['items', 'pets', 'skills'];

function table(ctx) {
  return ctx.readFixture('ency_tags.json') || {};
}

function marks(ctx, category) {
  if (!ctx.state.encyTags) {
    ctx.state.encyTags = new Map();
    for (const c of CATEGORIES) ctx.state.encyTags.set(c, new Set((table(ctx)[c] || []).map(String)));
  }
  return ctx.state.encyTags.get(category);
}

// The caller's account when it is a staff account of a live session, else the refusal.
function staffCall(ctx, charId, sessionkey, category) {
  const account = sessionAccount(ctx, sessionkey);
  if (!account || !sessionCharacter(ctx, charId, sessionkey)) return { refusal: { status: 0, error: 'Invalid session' } };
  if (Number(account.account_type) !== 99) return { refusal: { status: 2, result: 'Staff only.' } };
  if (!CATEGORIES.includes(String(category))) return { refusal: { status: 2, result: 'Unknown category.' } };
  return { account };
}

// [character id, session key, category] -> the marked ids of the category.
exports.getAll = (args, ctx) => {
  const [charId, sessionkey, category] = params(args);
  const { refusal } = staffCall(ctx, charId, sessionkey, category);
  if (refusal) return refusal;
  return { status: 1, ids: [...marks(ctx, String(category))] };
};

// [character id, session key, category, id] -> the entry flipped, whether it is marked now and the category's count.
exports.toggle = (args, ctx) => {
  const [charId, sessionkey, category, id] = params(args);
  const { refusal } = staffCall(ctx, charId, sessionkey, category);
  if (refusal) return refusal;
  const key = String(id || '');
  if (!key) return { status: 2, result: 'No entry.' };
  if ((table(ctx).locked || []).map(String).includes(key)) return { status: 2, result: 'This entry is locked.' };
  const set = marks(ctx, String(category));
  if (set.has(key)) set.delete(key);
  else set.add(key);
  return { status: 1, id: key, tagged: set.has(key), count: set.size };
};
