// World and clan chat: socket.io namespaces "/global-chat" and "/clan-chat", engine.io protocol 3. The player
// authenticates with "auth" {character_id, session_key}; "open-chatbox" answers with the history; "sendMessage" is
// published to the namespace as a message record {character: {id, name, level, rank, premium}, message}. Every
// join and leave sends the online record {total, users: [{id, name}]} to the namespace, and a join sends the
// nickname colours of fixtures/chat.json to the joining socket.
//
// This peer takes the character id of "auth" as given (a real chat server checks the session); the character's
// name, level, rank and premium flag come from fixtures/accounts.json, a player of no account's from its record
// (lib/pvp.js), "Ninja <id>" for an id nobody has.
'use strict';
const { fighter } = require('../lib/pvp');

const HISTORY_LIMIT = 50;

function fixtureCharacter(ctx, id) {
  const accounts = ctx.readFixture('accounts.json') || {};
  for (const account of Object.values(accounts)) {
    for (const c of account.characters || []) {
      if (String(c.char_id) !== String(id)) continue;
      const s = c.summary || {};
      return { id: Number(id), name: s.character_name, level: s.character_level || 1, rank: s.character_rank || 1,
        premium: account.account_type ? 1 : 0 };
    }
  }
  const other = fighter(ctx, id);
  return { id: Number(id), name: other.name, level: other.level, rank: other.rank, premium: 0 };
}

function chatChannel(namespace) {
  const history = [];
  const online = (nsp) => {
    const users = [];
    for (const s of Object.values(nsp.connected)) if (s.auth) users.push({ id: s.auth.id, name: s.auth.name });
    return { total: users.length, users };
  };
  return {
    kind: 'socket.io',
    protocol: 3,
    namespace,
    onConnection(socket) {
      socket.on('disconnect', () => {
        if (socket.auth) socket.nsp.emit('online-users', online(socket.nsp));
      });
    },
    events: {
      auth(socket, payload, ack, ctx) {
        if (!payload || payload.character_id === undefined || !payload.session_key) {
          socket.emit('announcement', 'Authentication failed.');
          return;
        }
        socket.auth = fixtureCharacter(ctx, payload.character_id);
        socket.emit('nickname-colors', (ctx.readFixture('chat.json') || {}).nickname_colors || {});
        socket.nsp.emit('online-users', online(socket.nsp));
      },
      'open-chatbox'(socket) {
        socket.emit('history', history);
      },
      sendMessage(socket, text) {
        if (!socket.auth || typeof text !== 'string' || !text) return;
        const message = { character: socket.auth, message: text, time: Math.floor(Date.now() / 1000) };
        history.push(message);
        if (history.length > HISTORY_LIMIT) history.shift();
        socket.nsp.emit('message', message);
      },
    },
  };
}

module.exports = [chatChannel('/global-chat'), chatChannel('/clan-chat')];
