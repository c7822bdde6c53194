// The mailbox's calls of the local server, by sub-command: "MailService.executeService" with [sub-command, [character
// id, session key, ...]]. The newest mail id of each character comes from fixtures/mail.json (0 without mail); the
// mailbox's own sub-commands live in lib/mailbox.js.
'use strict';
const { sessionCharacter } = require('../lib/session');

const commands = {
  ...require('../lib/mailbox').commands,
  // [character id, session key] -> the newest mail's id; a tournament ready for the character when the fixture
  // names one.
  checkNewMail([charId, sessionkey], ctx) {
    const character = sessionCharacter(ctx, charId, sessionkey);
    if (!character) return { status: 0, error: 'Invalid session' };
    const mail = (ctx.readFixture('mail.json') || {})[String(character.char_id)] || {};
    const reply = { status: 1, latest_mail_id: mail.latest_mail_id || 0 };
    if (mail.tournament_ready) reply.tournament_ready = mail.tournament_ready;
    return reply;
  },
};

exports.executeService = (args, ctx) => {
  const [command, list] = Array.isArray(args) && args.length === 1 && Array.isArray(args[0]) ? args[0] : args || [];
  const run = commands[command];
  if (!run) return { status: 0, error: `Unknown sub-command ${command}` };
  return run(Array.isArray(list) ? list : [], ctx);
};
