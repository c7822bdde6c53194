// The ninja tutor exam of the local server: twelve chapters per character (fixtures/ninja_tutor_exam.json, or the
// character's own `ninja_tutor_chapters` in accounts.json), the start of a chapter, the report of a finished one and
// the promotion once the last is complete. Every call takes the character id first and the session key second. The
// stages report their chapter by a finish number, 24 plus the chapter's index.
'use strict';
const { params, sessionCharacter } = require('../lib/session');

const CHAPTERS = 12;
const FINISH_BASE = 24;
const PROMOTED_RANK = 9;

function examOf(ctx, character) {
  if (!character.ninja_tutor_exam) {
    const seed = ctx.readFixture('ninja_tutor_exam.json') || {};
    const firstId = Number(seed.first_id || 1);
    // A fixture character may start further on (its `ninja_tutor_chapters` in accounts.json).
    const statuses = character.ninja_tutor_chapters || seed.chapters || [];
    character.ninja_tutor_exam = {
      chapters: Array.from({ length: CHAPTERS }, (_, i) => ({
        id: firstId + i,
        status: Number(statuses[i] || 0),
      })),
      rewards: seed.rewards || [],
      promoted: false,
    };
  }
  return character.ninja_tutor_exam;
}

function caller(ctx, args) {
  const [charId, sessionkey, ...rest] = params(args);
  return { character: sessionCharacter(ctx, charId, sessionkey), rest };
}

// [character id, session key] -> the twelve chapter records.
exports.getData = (args, ctx) => {
  const { character } = caller(ctx, args);
  if (!character) return { status: 0, error: 'Invalid session' };
  return { status: 1, data: examOf(ctx, character).chapters.map((c) => ({ ...c })) };
};

// [character id, session key, chapter id] -> accepted for a chapter that is not locked.
exports.startStage = (args, ctx) => {
  const { character, rest } = caller(ctx, args);
  if (!character) return { status: 0, error: 'Invalid session' };
  const chapter = examOf(ctx, character).chapters.find((c) => String(c.id) === String(rest[0]));
  if (!chapter) return { status: 0, error: 'Invalid chapter' };
  if (chapter.status === 0) return { status: 2, result: 'Complete the chapters before this one first.' };
  return { status: 1, result: 'ok' };
};

// [character id, session key, finish number, []] -> the chapter completed and the next one open.
exports.finishStage = (args, ctx) => {
  const { character, rest } = caller(ctx, args);
  if (!character) return { status: 0, error: 'Invalid session' };
  const index = Number(rest[0]) - FINISH_BASE;
  const exam = examOf(ctx, character);
  if (!Number.isInteger(index) || index < 0 || index >= CHAPTERS) return { status: 0, error: 'Invalid stage' };
  if (exam.chapters[index].status === 0) return { status: 0, error: 'Stage not started' };
  exam.chapters[index].status = 2;
  if (index + 1 < CHAPTERS && exam.chapters[index + 1].status === 0) exam.chapters[index + 1].status = 1;
  return { status: 1 };
};

// [character id, session key] -> the promotion's rewards, once the last chapter is complete.
exports.promoteToNinjaTutor = (args, ctx) => {
  const { character } = caller(ctx, args);
  if (!character) return { status: 0, error: 'Invalid session' };
  const exam = examOf(ctx, character);
  if (exam.chapters[CHAPTERS - 1].status !== 2) return { status: 2, result: 'Complete every chapter first.' };
  if (exam.promoted) return { status: 2, result: 'You are already a Senior Ninja Tutor.' };
  exam.promoted = true;
  const gender = String((character.summary || {}).character_gender || 0);
  if (character.summary) character.summary.character_rank = PROMOTED_RANK;
  return {
    status: 1,
    result: 'Congratulations! You are now a Senior Ninja Tutor.',
    rewards: exam.rewards.map((r) => String(r).replace('%s', gender)),
  };
};
