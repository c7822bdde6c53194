// The special jounin exam of the local server: thirteen chapters per character (fixtures/special_jounin_exam.json,
// or the character's own `special_jounin_exam_chapters` in accounts.json), numbered 11 to 23; the chapter records
// the board shows, the start of an open chapter and the report of a started one, which finishes it and opens the
// next. A report of a chapter that was not started since the last report is refused. Every call takes the session
// key first and the character id second.
'use strict';
const { params, sessionCharacter } = require('./SystemLogin');

const FIRST_CHAPTER = 11;
const CHAPTERS = 13;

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
