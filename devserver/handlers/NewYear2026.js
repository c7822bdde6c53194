// The New Year gift of the winter event: the record's "new_year" list, once a character.
'use strict';
const { received } = require('../lib/eventCalls');
const { winter } = require('../lib/winter');
const { caller } = require('../lib/resets');
const { params } = require('../lib/session');

exports.claim = (args, ctx) => {
  const who = caller(ctx, args, false);
  let answer;
  if (!who) answer = { status: 0, error: 'Invalid session' };
  else {
    const state = winter.state(who.character);
    const gender = String((who.character.summary || {}).character_gender || 0);
    if (state.newYear) answer = { status: 2, result: 'You have already claimed the New Year gift.' };
    else {
      state.newYear = true;
      answer = { status: 1, rewards: (winter.settings(ctx).new_year || []).map((id) => String(id).replace('%s', gender)) };
    }
  }
  received(ctx).push({ call: 'NewYear2026.claim', args: params(args), answer });
  return answer;
};
