// PvP channel: socket.io namespace "/pvp", engine.io protocol 4. The client authenticates after every connect.
'use strict';

function authed(nsp) {
  let n = 0;
  for (const s of nsp.sockets.values()) if (s.data.auth) n++;
  return n;
}

module.exports = {
  kind: 'socket.io',
  protocol: 4,
  namespace: '/pvp',
  events: {
    'System.auth'(socket, payload, ack, ctx) {
      if (!payload || payload.character_id === undefined || !payload.session_key) {
        socket.emit('Notification.disconnect', 'Authentication failed.');
        socket.disconnect(true);
        return;
      }
      socket.data.auth = { character_id: payload.character_id, ver: payload.ver };
      socket.emit('System.activePlayers', authed(socket.nsp));
      if (ack) ack({ status: 1 });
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
