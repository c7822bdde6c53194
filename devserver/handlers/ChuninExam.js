// The chunin exam of the local server: the board's five stages per character (fixtures/chunin_exam.json, or the
// character's own `chunin_exam_stages` in accounts.json), the start of an open stage, the report of a started one
// (checked against the figures a pass must carry: the stage's report is refused unless its arguments have the shape
// its stage sends and show a pass) and the promotion once all five are passed. The board and the server number the
// stages alike, 1 to 5; stage records carry their status as text ("0" locked, "1" open, "2" passed).
'use strict';
const { params, sessionCharacter } = require('../lib/session');

const STAGES = 5;
const QUESTIONS = 5;
const CHOICES = 5;
const PASS_MARK = 3;
const PROMOTED_RANK = 3;
const ARENA_ENEMIES = ['ene_65', 'ene_63', 'ene_64'];
const TEAM_ENEMIES = ['ene_68', 'ene_67', 'ene_66'];
const FINALE_ENEMIES = ['ene_45', 'ene_59'];

function sameIds(sent, ids) {
  return Array.isArray(sent) && sent.length === ids.length && sent.every((id, i) => id === ids[i]);
}

function isIndex(n, count) {
  return Number.isInteger(n) && n >= 0 && n < count;
}

// The written test: true, the five questions in the order asked ({ q, a, c, id }, each id once) and the five
// answers (the picked choice's index, or false where none was picked); at least three answers right.
function writtenTestPassed([passed, questions, answers]) {
  if (passed !== true || !Array.isArray(questions) || !Array.isArray(answers)) return false;
  if (questions.length !== QUESTIONS || answers.length !== QUESTIONS) return false;
  const ids = new Set();
  for (const q of questions) {
    if (!q || typeof q.q !== 'string' || !isIndex(q.a, CHOICES)) return false;
    if (!Array.isArray(q.c) || q.c.length !== CHOICES || !q.c.every((c) => typeof c === 'string')) return false;
    if (!Number.isInteger(q.id) || q.id < 1 || q.id > QUESTIONS) return false;
    ids.add(q.id);
  }
  if (ids.size !== QUESTIONS) return false;
  if (!answers.every((a) => a === false || isIndex(a, CHOICES))) return false;
  // An answer left open counts as the first choice, as the test itself scores it.
  const right = answers.filter((a, i) => Number(a === false ? 0 : a) === questions[i].a).length;
  return right >= PASS_MARK;
}

// What a report must carry to count as a pass, by stage: the figures after the stage number.
const PASS_FIGURES = {
  1: writtenTestPassed,
  // The scroll war: both scroll holders beaten and their two scrolls.
  2: ([map5, map9, scrolls]) => map5 === true && map9 === true && Number(scrolls) === 2,
  // The arena: the battle count the stage keeps (a whole number) and its three opponents in order.
  3: ([battles, enemies]) => Number.isInteger(battles) && sameIds(enemies, ARENA_ENEMIES),
  4: ([enemies]) => sameIds(enemies, TEAM_ENEMIES),
  5: ([enemies]) => sameIds(enemies, FINALE_ENEMIES),
};

function examOf(ctx, character) {
  if (!character.chunin_exam) {
    const seed = ctx.readFixture('chunin_exam.json') || {};
    const own = character.chunin_exam_stages || seed.stages || [];
    character.chunin_exam = {
      stages: Array.from({ length: STAGES }, (_, i) => Number(own[i] || 0)),
      claimed: Number(seed.claimed || 0),
      rewards: seed.rewards || [],
      started: null,
    };
  }
  return character.chunin_exam;
}

function caller(ctx, args) {
  const [sessionkey, charId, ...rest] = params(args);
  return { character: sessionCharacter(ctx, charId, sessionkey), rest };
}

// The stage number 1 to 5 of an argument, or 0.
function stageOf(value) {
  const n = Number(value);
  return Number.isInteger(n) && n >= 1 && n <= STAGES ? n : 0;
}

// [session key, character id] -> the five stage records; the first says whether the promotion was claimed.
exports.getData = (args, ctx) => {
  const { character } = caller(ctx, args);
  if (!character) return { status: 0, error: 'Invalid session' };
  const exam = examOf(ctx, character);
  const data = exam.stages.map((status) => ({ status: String(status) }));
  data[0].claimed = String(exam.claimed);
  return { status: 1, data };
};

// [session key, character id, stage 1..5] -> "start_stage_<stage>" for an open or passed stage.
exports.startStage = (args, ctx) => {
  const { character, rest } = caller(ctx, args);
  if (!character) return { status: 0, error: 'Invalid session' };
  const stage = stageOf(rest[0]);
  if (!stage) return { status: 0, error: 'Invalid stage' };
  const exam = examOf(ctx, character);
  if (exam.stages[stage - 1] === 0) return { status: 2, result: 'Pass the stages before this one first.' };
  exam.started = stage;
  return { status: 1, result: `start_stage_${stage}` };
};

// [session key, character id, stage, figures...] -> the started stage passed and the next one open.
exports.finishStage = (args, ctx) => {
  const { character, rest } = caller(ctx, args);
  if (!character) return { status: 0, error: 'Invalid session' };
  const stage = stageOf(rest[0]);
  if (!stage) return { status: 0, error: 'Invalid stage' };
  const exam = examOf(ctx, character);
  if (exam.started !== stage) return { status: 0, error: 'Stage not started' };
  if (!PASS_FIGURES[stage](rest.slice(1))) return { status: 0, error: 'Stage not passed' };
  exam.started = null;
  exam.stages[stage - 1] = 2;
  if (stage < STAGES && exam.stages[stage] === 0) exam.stages[stage] = 1;
  return { status: 1 };
};

// [session key, character id] -> the promotion's rewards, once all five stages are passed and not yet claimed.
exports.promoteToChunin = (args, ctx) => {
  const { character } = caller(ctx, args);
  if (!character) return { status: 0, error: 'Invalid session' };
  const exam = examOf(ctx, character);
  if (exam.stages.some((s) => s !== 2)) return { status: 2, result: 'Pass every stage of the exam first.' };
  if (exam.claimed) return { status: 2, result: 'You are already a Chunin.' };
  exam.claimed = 1;
  const gender = String((character.summary || {}).character_gender || 0);
  if (character.summary) character.summary.character_rank = PROMOTED_RANK;
  return {
    status: 1,
    result: 'Congratulations! You are now a Chunin.',
    rewards: exam.rewards.map((r) => String(r).replace('%s', gender)),
  };
};
