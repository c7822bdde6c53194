// The special jounin exam of the local server: thirteen chapters per character (fixtures/special_jounin_exam.json,
// or the character's own `special_jounin_exam_chapters` in accounts.json), numbered 11 to 23; the chapter records
// the board shows, the start of an open chapter, the report of a started one, which finishes it and opens the next,
// and the promotion once the last chapter is finished. A report of a chapter that was not started since the last
// report is refused. Every call takes the session
// key first and the character id second.
'use strict';
const { params, sessionCharacter } = require('../lib/session');

const FIRST_CHAPTER = 11;
const CHAPTERS = 13;
const CLASS_SKILLS = ['skill_4000', 'skill_4001', 'skill_4002', 'skill_4003', 'skill_4004'];
const PROMOTED_RANK = 7;

function examOf(ctx, character) {
  if (!character.special_jounin_exam) {
    const seed = ctx.readFixture('special_jounin_exam.json') || {};
    const own = character.special_jounin_exam_chapters || seed.chapters || [];
    character.special_jounin_exam = {
      chapters: Array.from({ length: CHAPTERS }, (_, i) => Number(own[i] || 0)),
      started: null,
    };
  }
  return character.special_jounin_exam;
}

function caller(ctx, args) {
  const [sessionkey, charId, ...rest] = params(args);
  return { character: sessionCharacter(ctx, charId, sessionkey), rest };
}

// The chapter index (0 to 12) of an exam stage number, or -1.
function chapterIndex(number) {
  const n = Number(number);
  return Number.isInteger(n) && n >= FIRST_CHAPTER && n < FIRST_CHAPTER + CHAPTERS ? n - FIRST_CHAPTER : -1;
}

// [session key, character id] -> the thirteen chapter records in exam order, each with its status.
exports.getData = (args, ctx) => {
  const { character } = caller(ctx, args);
  if (!character) return { status: 0, error: 'Invalid session' };
  const exam = examOf(ctx, character);
  return { status: 1, data: exam.chapters.map((status, i) => ({ id: FIRST_CHAPTER + i, status })) };
};

// [session key, character id, exam stage number 11..23] -> accepted for a chapter that is not locked.
exports.startStage = (args, ctx) => {
  const { character, rest } = caller(ctx, args);
  if (!character) return { status: 0, error: 'Invalid session' };
  const index = chapterIndex(rest[0]);
  if (index < 0) return { status: 0, error: 'Invalid stage' };
  const exam = examOf(ctx, character);
  if (exam.chapters[index] === 0) return { status: 2, result: 'Finish the chapters before this one first.' };
  exam.started = index;
  return { status: 1, result: 'ok' };
};

// [session key, character id, exam stage number, []] -> the started chapter finished and the next one open.
exports.finishStage = (args, ctx) => {
  const { character, rest } = caller(ctx, args);
  if (!character) return { status: 0, error: 'Invalid session' };
  const index = chapterIndex(rest[0]);
  if (index < 0 || !Array.isArray(rest[1])) return { status: 0, error: 'Invalid stage' };
  const exam = examOf(ctx, character);
  if (exam.started !== index) return { status: 0, error: 'Stage not started' };
  exam.started = null;
  exam.chapters[index] = 2;
  if (index + 1 < CHAPTERS && exam.chapters[index + 1] === 0) exam.chapters[index + 1] = 1;
  return { status: 1 };
};

// [session key, character id, class skill id] -> the promotion's rewards once the last chapter is finished: rank 7 and
// the chosen class. A character promoted before gets an empty reward list and keeps the class it chose then.
exports.promoteToSpecialJounin = (args, ctx) => {
  const { character, rest } = caller(ctx, args);
  if (!character) return { status: 0, error: 'Invalid session' };
  const classSkill = String(rest[0] || '');
  if (!CLASS_SKILLS.includes(classSkill)) return { status: 0, error: 'Invalid class' };
  const exam = examOf(ctx, character);
  if (exam.chapters[CHAPTERS - 1] !== 2) return { status: 2, result: 'Finish every chapter of the exam first.' };
  if (exam.promoted) return { status: 1, result: 'You are already a Special Jounin.', rewards: [] };
  exam.promoted = true;
  const gender = String((character.summary || {}).character_gender || 0);
  if (character.summary) {
    character.summary.character_rank = PROMOTED_RANK;
    character.summary.character_class = classSkill;
  }
  return {
    status: 1,
    result: 'Congratulations! You are now a Special Jounin.',
    rewards: ['skill_345', `set_588_${gender}`],
  };
};
