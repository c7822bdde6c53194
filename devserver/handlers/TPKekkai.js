// The rune seal of mission msn_109 on the local server: a start deals a seal of four runes out of six (a code and
// the answer kept on the character; the answer of the first seal is 3,1,4,2, of the next ones its runes turned on by
// one), a guess is judged against it (green: right rune, right place; yellow: right rune, wrong place), a whole row
// wins 40 TP, and the tenth guess that misses fails the seal. What each call received is kept for
// DevServer.eventCalls.
'use strict';
const crypto = require('crypto');
const { received } = require('../lib/eventCalls');
const { caller } = require('../lib/resets');
const { params } = require('../lib/session');

const RUNES = 4;
const COLOURS = 6;
const TRIES = 10;
const TP_GAIN = 40;
const FIRST = [3, 1, 4, 2];

function note(ctx, method, args, answer) {
  received(ctx).push({ call: `TPKekkai.${method}`, args, answer });
  return answer;
}

// [character id, session key] -> the seal's code and size.
exports.start = (args, ctx) => {
  const list = params(args);
  const who = caller(ctx, list, false);
  if (!who) return note(ctx, 'start', list, { status: 0, error: 'Invalid session' });
  const dealt = (who.character.kekkaiSeals || 0);
  who.character.kekkaiSeals = dealt + 1;
  const answer = FIRST.map((r) => ((r - 1 + dealt) % COLOURS) + 1);
  who.character.kekkai = { code: crypto.randomBytes(4).toString('hex'), answer, tries: 0 };
  return note(ctx, 'start', list, { status: 1, code: who.character.kekkai.code, runes: RUNES, colours: COLOURS });
};

// [character id, session key, code, runes joined by ","] -> the counts, and the end of the seal.
exports.guess = (args, ctx) => {
  const list = params(args);
  const who = caller(ctx, list, false);
  if (!who) return note(ctx, 'guess', list, { status: 0, error: 'Invalid session' });
  const seal = who.character.kekkai;
  const [code, row] = who.rest;
  if (!seal || String(code) !== seal.code) return note(ctx, 'guess', list, { status: 2, result: 'This seal has faded.' });
  const guess = String(row).split(',').map(Number);
  if (guess.length !== RUNES || guess.some((r) => !(r >= 1 && r <= COLOURS))) {
    return note(ctx, 'guess', list, { status: 2, result: 'Place every rune first.' });
  }
  seal.tries += 1;
  let green = 0;
  const rest = { guess: [], answer: [] };
  guess.forEach((r, i) => {
    if (r === seal.answer[i]) green += 1;
    else { rest.guess.push(r); rest.answer.push(seal.answer[i]); }
  });
  let yellow = 0;
  for (const r of rest.guess) {
    const at = rest.answer.indexOf(r);
    if (at >= 0) { yellow += 1; rest.answer.splice(at, 1); }
  }
  const summary = who.character.summary || (who.character.summary = {});
  let answer = { status: 1, result: 'miss', green, yellow };
  if (green === RUNES) {
    delete who.character.kekkai;
    summary.character_tp = Number(summary.character_tp || 0) + TP_GAIN;
    answer = { ...answer, result: 'win', tp_gain: TP_GAIN, tp: summary.character_tp,
      xp: Number(summary.character_xp || 0), gold: Number(summary.character_gold || 0),
      ss: Number(summary.character_ss || 0), level: Number(summary.character_level || 1) };
  } else if (seal.tries >= TRIES) {
    delete who.character.kekkai;
    answer = { ...answer, result: 'fail' };
  }
  return note(ctx, 'guess', list, answer);
};
