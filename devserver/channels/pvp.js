// PvP channel: socket.io namespace "/pvp", engine.io protocol 4. The client authenticates after every connect
// ("System.auth" {character_id, session_key, ver}); an authenticated socket gets the player's fighter record, the
// replay address, the stages, the number of players and the lobby chat's history, and may then chat in the lobby,
// queue for matchmaking and ask for the fighters of a battle. A session of the local server names the character
// whose record is sent; this peer takes another id as given ("Ninja <id>"), as its chat channels do.
'use strict';
const { fighter } = require('../lib/pvp');

const HISTORY_LIMIT = 60;

function authed(nsp) {
  let n = 0;
  for (const s of nsp.sockets.values()) if (s.data.auth) n++;
  return n;
}

function lobby(ctx) {
  if (!ctx.state.pvpLobby) {
    const seed = ctx.readFixture('pvp.json') || {};
    ctx.state.pvpLobby = { history: [...(seed.lobby_history || [])], mapIds: seed.map_ids || [] };
  }
  return ctx.state.pvpLobby;
}

function queueText(nsp, mode) {
  let n = 0;
  for (const s of nsp.sockets.values()) if (s.data.queue === mode) n++;
  return `Searching for an opponent... ${n} in the ${mode} queue`;
}

module.exports = {
  kind: 'socket.io',
  protocol: 4,
  namespace: '/pvp',
  onConnection(socket) {
    // What this socket sent, by event name, for the tests ("DevServer.received" answers the list).
    socket.data.received = [];
    socket.onAny((event) => socket.data.received.push(event));
    socket.on('disconnect', () => {
      if (socket.data.auth) socket.nsp.emit('System.activePlayers', authed(socket.nsp));
    });
  },
  events: {
    'System.auth'(socket, payload, ack, ctx) {
      if (!payload || payload.character_id === undefined || !payload.session_key) {
        socket.emit('Notification.disconnect', 'Authentication failed.');
        socket.disconnect(true);
        return;
      }
      socket.data.auth = { character_id: payload.character_id, ver: payload.ver };
      socket.data.queue = undefined;
      const host = socket.handshake.headers.host;
      const state = lobby(ctx);
      socket.emit('Client.characterInfo', { character: fighter(ctx, payload.character_id) });
      socket.emit('Client.config', { replayBaseUrl: host ? `http://${host}/replays/` : '' });
      socket.emit('System.mapIDs', state.mapIds);
      socket.nsp.emit('System.activePlayers', authed(socket.nsp));
      socket.emit('Conversation.lobby.messageHistory', state.history);
      if (ack) ack({ status: 1 });
    },
    // A lobby line, a bare text, goes to every player in the lobby as a chat message record.
    'Conversation.lobby.sendMessage'(socket, text, ack, ctx) {
      if (!socket.data.auth || typeof text !== 'string' || !text) return;
      const me = fighter(ctx, socket.data.auth.character_id);
      const message = { character: { id: me.id, name: me.name }, message: text };
      const state = lobby(ctx);
      state.history.push(message);
      if (state.history.length > HISTORY_LIMIT) state.history.shift();
      socket.nsp.emit('Conversation.lobby.newMessage', message);
    },
    'DevServer.received'(socket) {
      socket.emit('DevServer.received', socket.data.received.filter((e) => e !== 'DevServer.received'));
    },
    // Joining a room by its id (and password): this server keeps no rooms yet, so every id is unknown.
    'Room.join'(socket, payload) {
      if (!socket.data.auth || !payload || payload.id === undefined) return;
      socket.emit('Notification.popUp', `Room ${String(payload.id).slice(0, 40)} does not exist`);
    },
    'Battle.startMatchMaking'(socket, payload) {
      if (!socket.data.auth || !payload || (payload.mode !== 'ranked' && payload.mode !== 'casual')) return;
      socket.data.queue = payload.mode;
      socket.emit('Notification.queue', queueText(socket.nsp, payload.mode));
    },
    'Battle.stopMatchMaking'(socket) {
      if (!socket.data.auth) return;
      socket.data.queue = undefined;
      socket.emit('Battle.stopMatchMaking', {});
    },
    // The fighters of a battle, one record per ask, in the order asked.
    'Battle.getPlayerInfo'(socket, payload, ack, ctx) {
      if (!socket.data.auth || !payload || payload.char_id === undefined) return;
      socket.emit('Battle.getPlayerInfo', fighter(ctx, payload.char_id));
    },
    'Battle.readyToFight'(socket) {
      if (!socket.data.auth) return;
      socket.data.ready = (socket.data.ready || 0) + 1;
    },
    'Battle.spectator.ready'() {},
    'Battle.action.run'(socket, payload) {
      if (!socket.data.auth || !payload) return;
      socket.emit('Battle.action.run', { id: socket.data.auth.character_id });
    },
    // An item of the battle bag, told before its use call: kept in arrival order with the use calls.
    'Battle.action.scroll'(socket, payload, ack, ctx) {
      if (!socket.data.auth) return;
      require('../lib/gear').noteScroll(ctx, payload);
      if (ack) ack({ status: 1 });
    },
    // The room wardrobe's gear record: kept for the player's fighter and sent back as the room's own gear.
    'Room.gear.set'(socket, payload) {
      if (!socket.data.auth || !payload || typeof payload !== 'object') return;
      socket.data.gear = { ...(socket.data.gear || {}), ...payload };
      socket.emit('Room.gear.set', socket.data.gear);
    },
  },
};
