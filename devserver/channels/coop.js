// Co-op raids: a plain WebSocket at "/" carrying one JSON object per text frame, keyed by "action". This answers the
// keep-alive, remembers each client's character, relays the lobby chat, and echoes "echo" frames back unchanged.
'use strict';

const channel = {
  kind: 'websocket',
  path: '/',
  actions: {
    ping(client) {
      client.send({ action: 'pong' });
    },
    setCharacterInfo(client, message) {
      client.data.character = { characterId: message.characterId, characterName: message.characterName };
      client.send({ action: 'active_players', active_players: channel.clients().length });
    },
    globalMessage(client, message) {
      const name = (client.data.character && client.data.character.characterName) || 'Player';
      for (const other of channel.clients()) {
        other.send({ action: 'globalMessage', message: `${name}: ${String(message.message || '')}` });
      }
    },
    echo(client, message) {
      client.send(message);
    },
    disconnect(client) {
      client.close(1000, 'bye');
    },
  },
};

module.exports = channel;
