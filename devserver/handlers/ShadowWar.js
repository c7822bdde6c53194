// The Shadow War calls of the local server: "ShadowWar.executeService" with [sub-command, [character id, session
// key, ...]]. The defender presets and their pet-skill switches live in lib/pets.js; the battle's finish call is
// answered by lib/finish.js.
'use strict';
const finish = require('../lib/finish');
const { petsOf, presetsOf, offFlags } = require('../lib/pets');
const { params, sessionCharacter } = require('./SystemLogin');

const NAME_LIMIT = 20;

function presetOf(ctx, character, id) {
  return presetsOf(ctx, character).presets.find((p) => Number(p.id) === Number(id));
}

const commands = {
  // -> { status, active, presets }
  getPresets([charId, sessionkey], ctx) {
    const character = sessionCharacter(ctx, charId, sessionkey);
    if (!character) return { status: 0, error: 'Invalid session' };
    const { active, presets } = presetsOf(ctx, character);
    return { status: 1, active, presets: JSON.parse(JSON.stringify(presets)) };
  },
  // [.., preset id] -> the preset is the one the server defends with.
  usePreset([charId, sessionkey, id], ctx) {
    const character = sessionCharacter(ctx, charId, sessionkey);
    if (!character) return { status: 0, error: 'Invalid session' };
    if (!presetOf(ctx, character, id)) return { status: 2, result: 'This preset does not exist.' };
    presetsOf(ctx, character).active = Number(id);
    return { status: 1 };
  },
  // [.., preset id, name, weapon, set, hair, back item, accessory, hair colour, skills, pet id]
  savePreset([charId, sessionkey, id, name, weapon, set, hair, back, accessory, hairColor, skills, petId], ctx) {
    const character = sessionCharacter(ctx, charId, sessionkey);
    if (!character) return { status: 0, error: 'Invalid session' };
    const preset = presetOf(ctx, character, id);
    if (!preset) return { status: 2, result: 'This preset does not exist.' };
    const text = typeof name === 'string' ? name.trim() : '';
    if (!text || [...text].length > NAME_LIMIT) return { status: 2, result: 'This preset name cannot be used.' };
    const pid = Number(petId) || 0;
    const pet = pid ? petsOf(ctx, character).find((p) => Number(p.pet_id) === pid) : null;
    if (pid && !pet) return { status: 2, result: 'You do not own this pet.' };
    const before = preset.pet && Number(preset.pet.pet_id) ? Number(preset.pet.pet_id) : 0;
    Object.assign(preset, { name: text, weapon, clothing: set, hair, back_item: back, accessory, hair_color: hairColor,
      skills: String(skills || '') });
    if (!pet) preset.pet = { pet_swf: null, pet_id: null, skills_off: null };
    else preset.pet = { pet_swf: pet.pet_swf, pet_id: pet.pet_id, skills_off: before === pid ? preset.pet.skills_off : '' };
    return { status: 1 };
  },
  // [.., preset id, saved pet id, skill position 2..6, 1 when the skill was off] -> { status, skills_off }
  togglePetSkill([charId, sessionkey, id, petId, position, wasOff], ctx) {
    const character = sessionCharacter(ctx, charId, sessionkey);
    if (!character) return { status: 0, error: 'Invalid session' };
    const preset = presetOf(ctx, character, id);
    if (!preset || !preset.pet || Number(preset.pet.pet_id) !== Number(petId) || !Number(petId)) {
      return { status: 2, result: 'Save this preset with this pet first.' };
    }
    const p = Number(position);
    if (!Number.isInteger(p) || p < 2 || p > 6) return { status: 2, result: 'This skill cannot be switched.' };
    const flags = offFlags(preset.pet.skills_off);
    flags[p - 1] = Number(wasOff) === 1 ? '0' : '1';
    preset.pet.skills_off = flags.join(',');
    return { status: 1, skills_off: preset.pet.skills_off };
  },
};

exports.executeService = (args, ctx, call) => {
  const list = params(args);
  if (list[0] === 'finishBattle') return finish.answerFinish(call.target, args, ctx);
  const run = commands[list[0]];
  if (!run) return { status: 0, error: `Unknown sub-command ${list[0]}` };
  return run(Array.isArray(list[1]) ? list[1] : [], ctx);
};
