// The end of a new character's tutorial: the character no longer starts with it.
'use strict';
const { params, sessionCharacter } = require('../lib/session');

// [character id, session key] -> status 1; the character's tutorial is done from now on.
exports.complete = (args, ctx) => {
  const [charId, sessionkey] = params(args);
  const character = sessionCharacter(ctx, charId, sessionkey);
  if (!character) return { status: 0, error: 'Invalid session' };
  character.tutorial_complete = true;
  return { status: 1 };
};
