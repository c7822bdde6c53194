// Live clan-war board: socket.io namespace "/clan-leaderboard", engine.io protocol 4. After "subscribe" the board of
// fixtures/socket/clan-leaderboard.json (when present) is published to the subscriber.
'use strict';

module.exports = {
  kind: 'socket.io',
  protocol: 4,
  namespace: '/clan-leaderboard',
  events: {
    subscribe(socket, payload, ack, ctx) {
      if (!payload || payload.channel !== 'clan.leaderboard') return;
      socket.join('clan.leaderboard');
      const board = ctx.readFixture('socket/clan-leaderboard.json');
      if (board !== undefined) socket.emit('UpdateClanReputation', null, board);
    },
  },
};
