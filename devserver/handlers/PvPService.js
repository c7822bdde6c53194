// PvP calls of the local server: the access check behind the village's PvP button, the lobby's statistics and its
// bug reports. Each checks the session; a character of another account is refused.
'use strict';
const { params, sessionCharacter } = require('./SystemLogin');
const { stats } = require('../lib/pvp');

function own(args, ctx) {
  const [charId, sessionkey] = params(args);
  return sessionCharacter(ctx, charId, sessionkey);
}

// [character id, session key] -> status 1 with the PvP server's address.
exports.checkAccess = (args, ctx) => {
  if (!own(args, ctx)) return { status: 0, error: 'Invalid session' };
  return { status: 1, url: 'local' };
};

// [character id, session key] -> status 1 with the statistics record.
exports.getCharacterStats = (args, ctx) => {
  const character = own(args, ctx);
  if (!character) return { status: 2, result: 'Invalid session' };
  return { status: 1, data: stats(ctx, character.char_id) };
};

// [character id, session key, title, description]: kept in the run's list ("DevServer.pvpBugReports" reads it).
exports.reportBug = (args, ctx) => {
  const character = own(args, ctx);
  if (!character) return { status: 2, result: 'Invalid session' };
  const [, , title, description] = params(args);
  if (typeof title !== 'string' || !title.trim() || typeof description !== 'string' || !description.trim())
    return { status: 2, result: 'A report needs a title and a description' };
  (ctx.state.pvpBugReports = ctx.state.pvpBugReports || []).push({ char_id: character.char_id, title, description });
  return { status: 1, result: 'Thank you! Your report was sent.' };
};
