// The jounin exam of the local server: the board's five stages per character (fixtures/jounin_exam.json), the start
// of an open stage, the report of a passed one (checked against the figures a pass must carry) and the promotion
// once all five are passed. The server numbers the stages 6 to 10 (board stage n is n + 5).
'use strict';
const { params, sessionCharacter } = require('../lib/session');

const FIRST_STAGE = 6;
const STAGES = 5;
const PROMOTED_RANK = 5;
const TEAM_STAGE_ENEMIES = ['ene_45', 'ene_59'];

// What a report must carry to count as a pass, by server stage: the figures after the stage number.
const PASS_FIGURES = {
  // The tower: the four kill flags, every floor's enemy beaten.
  7: (figures) => figures.length === 4 && figures.every((killed) => killed === true),
  // The kekkai forest: the number of seals gained, all four.
  8: (figures) => Number(figures[0]) === 4,
  // The team battles of the temple and the snake hunt: the exam's two enemy ids, in this order.
  9: (figures) => sameIds(figures[0], TEAM_STAGE_ENEMIES),
  10: (figures) => sameIds(figures[0], TEAM_STAGE_ENEMIES),
};

function sameIds(sent, ids) {
  return Array.isArray(sent) && sent.length === ids.length && sent.every((id, i) => id === ids[i]);
}

function examOf(ctx, character) {
  if (!character.jounin_exam) {
    const seed = ctx.readFixture('jounin_exam.json') || {};
    character.jounin_exam = {
      // A character's own `jounin_exam_stages` (accounts.json) stands for the seed's.
      stages: Array.from({ length: STAGES }, (_, i) => Number((character.jounin_exam_stages || seed.stages || [])[i] || 0)),
      claimed: Number(seed.claimed || 0),
      rewards: seed.rewards || [],
    };
  }
  return character.jounin_exam;
}

function caller(ctx, args) {
  const [sessionkey, charId, ...rest] = params(args);
  return { character: sessionCharacter(ctx, charId, sessionkey), rest };
}

// [session key, character id] -> the stage records.
exports.getData = (args, ctx) => {
  const { character } = caller(ctx, args);
  if (!character) return { status: 0, error: 'Invalid session' };
  const exam = examOf(ctx, character);
  const data = exam.stages.map((status) => ({ status }));
  data[0].claimed = exam.claimed;
  return { status: 1, data };
};

// [session key, character id, server stage 6..10] -> "start_stage_<board stage>" for an open or passed stage.
exports.startStage = (args, ctx) => {
  const { character, rest } = caller(ctx, args);
  if (!character) return { status: 0, error: 'Invalid session' };
  const board = Number(rest[0]) - FIRST_STAGE + 1;
  if (!Number.isInteger(board) || board < 1 || board > STAGES) return { status: 0, error: 'Invalid stage' };
  const exam = examOf(ctx, character);
  if (exam.stages[board - 1] === 0) return { status: 2, result: 'Pass the stages before this one first.' };
  return { status: 1, result: `start_stage_${board}` };
};

// [session key, character id, server stage, figures...] -> the stage passed and the next one open.
exports.finishStage = (args, ctx) => {
  const { character, rest } = caller(ctx, args);
  if (!character) return { status: 0, error: 'Invalid session' };
  const board = Number(rest[0]) - FIRST_STAGE + 1;
  if (!Number.isInteger(board) || board < 1 || board > STAGES) return { status: 0, error: 'Invalid stage' };
  const exam = examOf(ctx, character);
  if (exam.stages[board - 1] === 0) return { status: 0, error: 'Stage not started' };
  const passes = PASS_FIGURES[Number(rest[0])];
  if (passes && !passes(rest.slice(1))) return { status: 0, error: 'Stage not passed' };
  exam.stages[board - 1] = 2;
  if (board < STAGES && exam.stages[board] === 0) exam.stages[board] = 1;
  return { status: 1 };
};

// [session key, character id] -> the promotion's rewards, once all five stages are passed and not yet claimed.
exports.promoteToJounin = (args, ctx) => {
  const { character } = caller(ctx, args);
  if (!character) return { status: 0, error: 'Invalid session' };
  const exam = examOf(ctx, character);
  if (exam.stages.some((s) => s !== 2)) return { status: 2, result: 'Pass every stage of the exam first.' };
  if (exam.claimed) return { status: 2, result: 'You are already a Jounin.' };
  exam.claimed = 1;
  const gender = String((character.summary || {}).character_gender || 0);
  if (character.summary) character.summary.character_rank = PROMOTED_RANK;
  return {
    status: 1,
    result: 'Congratulations! You are now a Jounin.',
    rewards: exam.rewards.map((r) => String(r).replace('%s', gender)),
  };
};
