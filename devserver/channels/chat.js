// World and clan chat: socket.io namespaces "/global-chat" and "/clan-chat", engine.io protocol 3. The player
// authenticates with "auth"; "open-chatbox" answers with the history and the online list; "sendMessage" is
// published to the namespace.
'use strict';

const HISTORY_LIMIT = 50;

function chatChannel(namespace) {
  const history = [];
  const online = (nsp) => {
    const users = [];
    for (const s of Object.values(nsp.connected)) if (s.auth) users.push({ character_id: s.auth.character_id });
    return { total: users.length, users };
  };
  return {
    kind: 'socket.io',
    protocol: 3,
    namespace,
    events: {
      auth(socket, payload) {
        if (!payload || payload.character_id === undefined || !payload.session_key) {
          socket.emit('announcement', 'Authentication failed.');
          return;
        }
        socket.auth = { character_id: payload.character_id };
        socket.nsp.emit('online-users', online(socket.nsp));
      },
      'open-chatbox'(socket) {
        socket.emit('history', history);
      },
      sendMessage(socket, text) {
        if (!socket.auth || typeof text !== 'string' || !text) return;
        const message = { character_id: socket.auth.character_id, message: text, time: Math.floor(Date.now() / 1000) };
        history.push(message);
        if (history.length > HISTORY_LIMIT) history.shift();
        socket.nsp.emit('message', message);
      },
    },
  };
}

module.exports = [chatChannel('/global-chat'), chatChannel('/clan-chat')];
