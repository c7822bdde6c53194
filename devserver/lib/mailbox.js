// The mailbox of the local server: each character's mail for the run, seeded from fixtures/mailbox.json (by
// character id), and the mailbox's sub-commands of "MailService.executeService". Claims add gold and tokens to the
// character and the account; other rewards are only reported, the client adds them to its own record.
'use strict';
const { sessionAccount, sessionCharacter } = require('./session');

function mailsOf(ctx, character) {
  if (!ctx.state.mailboxes) ctx.state.mailboxes = new Map();
  const id = String(character.char_id);
  if (!ctx.state.mailboxes.has(id)) {
    const seed = (ctx.readFixture('mailbox.json') || {})[id] || [];
    ctx.state.mailboxes.set(id, seed.map((m) => ({ mail_viewed: 0, mail_claimed: 0, mail_rewards: '', ...m })));
  }
  return ctx.state.mailboxes.get(id);
}

// Gold and tokens of a reward list reach the character and the account.
function grant(character, account, rewards) {
  for (const entry of rewards.split(',').filter(Boolean)) {
    const [id, count] = entry.split(':');
    const parts = id.split('_');
    const amount = Number(parts[parts.length - 1]) || Number(count) || 0;
    if (parts[0] === 'gold') character.summary.character_gold = Number(character.summary.character_gold || 0) + amount;
    if ((parts[0] === 'tokens' || parts[0] === 'token') && account) account.tokens = Number(account.tokens || 0) + amount;
  }
}

function withMail(ctx, [charId, sessionkey, mailId], run) {
  const character = sessionCharacter(ctx, charId, sessionkey);
  if (!character) return { status: 0, error: 'Invalid session' };
  const mails = mailsOf(ctx, character);
  const mail = mailId === undefined ? undefined : mails.find((m) => String(m.mail_id) === String(mailId));
  return run({ character, account: sessionAccount(ctx, sessionkey), mails, mail });
}

const claimable = (m) => Number(m.mail_type) === 5 && !Number(m.mail_claimed) && m.mail_rewards;

// Whether the character has mail not opened yet (the login record's unread-mail flag).
exports.hasUnread = (ctx, character) => mailsOf(ctx, character).some((m) => !Number(m.mail_viewed));

exports.commands = {
  getMails: (args, ctx) => withMail(ctx, args, ({ mails }) => ({ status: 1, mails })),

  openMail: (args, ctx) =>
    withMail(ctx, args, ({ mail }) => {
      if (!mail) return { status: 2, result: 'Mail not found' };
      mail.mail_viewed = 1;
      return { status: 1 };
    }),

  claimReward: (args, ctx) =>
    withMail(ctx, args, ({ character, account, mail }) => {
      if (!mail) return { status: 2, result: 'Mail not found' };
      if (!claimable(mail)) return { status: 2, result: 'The rewards of this mail have been claimed already.' };
      mail.mail_claimed = 1;
      grant(character, account, mail.mail_rewards);
      return { status: 1, rewards: mail.mail_rewards, result: 'Rewards claimed!' };
    }),

  claimAllRewards: (args, ctx) =>
    withMail(ctx, args, ({ character, account, mails }) => {
      const open = mails.filter(claimable);
      if (open.length === 0) return { status: 1, rewards: '', result: 'There are no rewards to claim.' };
      const rewards = open.map((m) => m.mail_rewards).join(',');
      for (const m of open) m.mail_claimed = 1;
      grant(character, account, rewards);
      return { status: 1, rewards, result: `Rewards of ${open.length} mail claimed!` };
    }),

  deleteMail: (args, ctx) =>
    withMail(ctx, args, ({ mails, mail }) => {
      if (!mail) return { status: 2, result: 'Mail not found' };
      mails.splice(mails.indexOf(mail), 1);
      return { status: 1 };
    }),

  deleteAllMails: (args, ctx) =>
    withMail(ctx, args, ({ mails }) => {
      // Mail whose rewards wait for a claim stays.
      const kept = mails.filter(claimable);
      mails.splice(0, mails.length, ...kept);
      return { status: 1, result: 'Mail deleted.' };
    }),

  acceptFriendRequest: (args, ctx) =>
    withMail(ctx, args, ({ character, mails, mail }) => {
      if (!mail || Number(mail.mail_type) !== 2) return { status: 2, result: 'This friend request is no longer valid.' };
      mails.splice(mails.indexOf(mail), 1);
      if (!character.friends) character.friends = [];
      character.friends.push(mail.mail_sender);
      return { status: 1, result: `You are now friends with ${mail.mail_sender}!` };
    }),

  acceptInvitation: (args, ctx) =>
    withMail(ctx, args, ({ mails, mail }) => {
      if (!mail || ![3, 6].includes(Number(mail.mail_type)))
        return { status: 2, result: 'This invitation is no longer valid.' };
      mails.splice(mails.indexOf(mail), 1);
      return { status: 1, result: 'Invitation accepted!' };
    }),
};
