// The advanced academy of the local server: upgrade chains made from the game data's skill rows (the ordinary
// skills of each kind in number order, four steps a chain, at most twelve chains a kind), and the upgrade of an
// owned step to the next one for the next step's token price at its level.
'use strict';
const { params, sessionAccount, sessionCharacter } = require('../lib/session');
const { skillRows, skillState } = require('../lib/skills');

const KINDS = ['wind', 'fire', 'thunder', 'earth', 'water', 'taijutsu', 'genjutsu'];
const STEPS = 4;
const MAX_CHAINS = 12;

const number = (id) => Number(String(id).split('_')[1]);

function chains(ctx) {
  if (!ctx.state.advanceChains) {
    const byKind = {};
    KINDS.forEach((kind) => { byKind[kind] = []; });
    const rows = [...skillRows(ctx).values()]
      .filter((r) => /^skill_\d+$/.test(r.id) && number(r.id) <= 999)
      .sort((a, b) => number(a.id) - number(b.id));
    for (const [k, kind] of KINDS.entries()) {
      const ids = rows.filter((r) => Number(r.type) === k + 1).map((r) => r.id);
      for (let i = 0; i + 1 < ids.length && byKind[kind].length < MAX_CHAINS; i += STEPS) {
        const skills = ids.slice(i, i + STEPS);
        if (skills.length < 2) break;
        byKind[kind].push({ name: `${kind}_${byKind[kind].length + 1}`, skills });
      }
    }
    ctx.state.advanceChains = byKind;
  }
  return ctx.state.advanceChains;
}

// [character id, session key] -> the chains by kind.
exports.getChains = (args, ctx) => {
  const [charId, sessionkey] = params(args);
  if (!sessionCharacter(ctx, charId, sessionkey)) return { status: 0, error: 'Invalid session' };
  return { status: 1, chains: chains(ctx) };
};

// [character id, session key, next skill id] -> the step before it is replaced by it, in the owned skills, the
// equipped set and the presets.
exports.upgradeSkill = (args, ctx) => {
  const [charId, sessionkey, nextId] = params(args);
  const account = sessionAccount(ctx, sessionkey);
  const character = sessionCharacter(ctx, charId, sessionkey);
  if (!character || !account) return { status: 0, error: 'Invalid session' };
  let chain;
  for (const list of Object.values(chains(ctx))) chain = chain || list.find((c) => c.skills.includes(String(nextId)));
  const step = chain ? chain.skills.indexOf(String(nextId)) : -1;
  if (step < 1) return { status: 2, result: 'This skill cannot be upgraded.' };
  const state = skillState(ctx, character);
  const current = chain.skills[step - 1];
  if (state.owned.includes(String(nextId))) return { status: 2, result: 'You already own this skill.' };
  if (!state.owned.includes(current)) return { status: 2, result: 'You must own the previous skill of this chain.' };
  const row = skillRows(ctx).get(String(nextId));
  if (Number(character.summary.character_level) < Number(row.level || 0)) {
    return { status: 2, result: 'Your level is not high enough for this upgrade.' };
  }
  const price = Number(row.price_tokens || 0);
  if (Number(account.tokens || 0) < price) return { status: 2, result: 'Not enough tokens.' };
  account.tokens = Number(account.tokens || 0) - price;
  state.owned = [String(nextId), ...state.owned.filter((id) => id !== current)];
  const swap = (text) => String(text || '').split(',').map((id) => (id === current ? String(nextId) : id)).join(',');
  character.sets.skills = swap(character.sets.skills);
  for (const preset of state.presets) preset.skills = swap(preset.skills);
  return {
    status: 1,
    result: `You have upgraded your skill to ${row.name}!`,
    account_tokens: account.tokens,
    character_skills: character.sets.skills,
    character_set_skills: character.sets.skills,
  };
};
