// The pet calls of the local server: "PetService.executeService" with [sub-command, [character id, session key,
// ...]] and "PetService.renamePet". The pets live in lib/pets.js; a learn is paid from the character's gold or its
// account's tokens (materials are not kept here).
'use strict';
const { petsOf } = require('../lib/pets');
const { params, sessionAccount, sessionCharacter } = require('../lib/session');

// Gold and tokens of a pet skill by its position 2..6.
const LEARN = { 2: [10000, 50], 3: [20000, 80], 4: [30000, 120], 5: [40000, 150], 6: [50000, 200] };
const NAME_LIMIT = 20;

function petOf(ctx, character, petId) {
  return petsOf(ctx, character).find((p) => Number(p.pet_id) === Number(petId));
}

const commands = {
  getPets([charId, sessionkey], ctx) {
    const character = sessionCharacter(ctx, charId, sessionkey);
    if (!character) return { status: 0, error: 'Invalid session' };
    return { status: 1, pets: JSON.parse(JSON.stringify(petsOf(ctx, character))) };
  },
  releasePet([charId, sessionkey, petId], ctx) {
    const character = sessionCharacter(ctx, charId, sessionkey);
    if (!character) return { status: 0, error: 'Invalid session' };
    const pets = petsOf(ctx, character);
    const at = pets.findIndex((p) => Number(p.pet_id) === Number(petId));
    if (at < 0) return { status: 2, result: 'You do not own this pet.' };
    pets.splice(at, 1);
    return { status: 1 };
  },
  // [.., pet id, skill position 2..6, "mc1" gold or "mc2" tokens]
  learnSkill([charId, sessionkey, petId, position, method], ctx) {
    const character = sessionCharacter(ctx, charId, sessionkey);
    const account = sessionAccount(ctx, sessionkey);
    if (!character || !account) return { status: 0, error: 'Invalid session' };
    const pet = petOf(ctx, character, petId);
    if (!pet) return { status: 2, result: 'You do not own this pet.' };
    const price = LEARN[Number(position)];
    if (!price || (method !== 'mc1' && method !== 'mc2')) return { status: 2, result: 'This skill cannot be learned.' };
    const flags = String(pet.pet_skills || '').split(',');
    while (flags.length < 6) flags.push('0');
    if (flags[Number(position) - 1] === '1') return { status: 2, result: 'Your pet already knows this skill.' };
    const summary = character.summary;
    if (method === 'mc1') {
      if (Number(summary.character_gold) < price[0]) return { status: 2, result: 'You do not have enough gold.' };
      summary.character_gold = Number(summary.character_gold) - price[0];
    } else {
      if (Number(account.tokens || 0) < price[1]) return { status: 2, result: 'You do not have enough tokens.' };
      account.tokens = Number(account.tokens || 0) - price[1];
    }
    flags[Number(position) - 1] = '1';
    pet.pet_skills = flags.join(',');
    return { status: 1 };
  },
};

exports.executeService = (args, ctx) => {
  const list = params(args);
  const run = commands[list[0]];
  if (!run) return { status: 0, error: `Unknown sub-command ${list[0]}` };
  return run(Array.isArray(list[1]) ? list[1] : [], ctx);
};

// [character id, session key, pet id, new name]
exports.renamePet = (args, ctx) => {
  const [charId, sessionkey, petId, name] = params(args);
  const character = sessionCharacter(ctx, charId, sessionkey);
  if (!character) return { status: 0, error: 'Invalid session' };
  const pet = petOf(ctx, character, petId);
  if (!pet) return { status: 2, result: 'You do not own this pet.' };
  const text = typeof name === 'string' ? name.trim() : '';
  if (!text || [...text].length > NAME_LIMIT || /[<>&"']/.test(text)) return { status: 2, result: 'This name cannot be used.' };
  pet.pet_name = text;
  return { status: 1 };
};
