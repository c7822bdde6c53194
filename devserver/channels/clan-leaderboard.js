// Live clan-war board: socket.io namespace "/clan-leaderboard", engine.io protocol 4. A subscriber of the channel
// "clan.leaderboard" gets the board at once (lib/clans.js, clanBoard: the leading clans by reputation and their gains
// of the last minute and quarter hour), and again whenever a clan battle changes a clan's reputation.
'use strict';
const { clanBoard } = require('../lib/clans');

const ROOM = 'clan.leaderboard';

module.exports = {
  kind: 'socket.io',
  protocol: 4,
  namespace: '/clan-leaderboard',
  onConnection(socket, ctx) {
    // The clan service publishes through the namespace.
    ctx.state.clanBoard = { nsp: socket.nsp, room: ROOM };
  },
  events: {
    subscribe(socket, payload, ack, ctx) {
      if (!payload || payload.channel !== ROOM) return;
      socket.join(ROOM);
      socket.emit('UpdateClanReputation', null, clanBoard(ctx));
    },
  },
};
