// PvP channel: socket.io namespace "/pvp", engine.io protocol 4. The client authenticates after every connect
// ("System.auth" {character_id, session_key, ver}); an authenticated socket gets the player's fighter record, the
// replay address, the stages, the number of players and the lobby chat's history, and may then chat in the lobby,
// queue for matchmaking and ask for the fighters of a battle. A session of the local server names the character
// whose record is sent; this peer takes another id as given ("Ninja <id>"), as its chat channels do.
'use strict';
const { accountCharacter, addPvpPoints, battles, fighter, stats } = require('../lib/pvp');
const { skillRows } = require('../lib/skills');

const HISTORY_LIMIT = 60;
const MATCH_COUNTDOWN = 5;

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

// --- rooms ---------------------------------------------------------------------------------------------------------
// A room: { id, password, stage, mode, custom, allowScrolls, allowSpectators, host: character id, guest: character id
// or undefined, ready: the guest is ready }. Ids are "1001", "1002", ... in the order rooms are made in a run.

// The room skill list: eleven buff / offense skills (one with its figures as texts), two debuff / offense, one debuff /
// defense and one of a type no tab shows.
const ROOM_SKILLS = [
  ...['skill_1', 'skill_2', 'skill_40', 'skill_43', 'skill_46', 'skill_47', 'skill_48', 'skill_49', 'skill_50',
    'skill_51'].map((id) => ({ id, type: 1, cat: 1 })),
  { id: 'skill_41', type: '1', cat: '1' }, { id: 'skill_52', type: 2, cat: 1 }, { id: 'skill_54', type: 2, cat: 1 },
  { id: 'skill_7', type: 2, cat: 2 }, { id: 'skill_9', type: 3, cat: 1 },
];

function rooms(ctx) {
  if (!ctx.state.pvpRooms) ctx.state.pvpRooms = { next: 1001, byId: new Map() };
  return ctx.state.pvpRooms;
}

function socketOf(nsp, id) {
  for (const s of nsp.sockets.values()) if (s.data.auth && String(s.data.auth.character_id) === String(id)) return s;
  return undefined;
}

function me(socket) {
  return socket.data.auth ? Number(socket.data.auth.character_id) : undefined;
}

function roomOf(ctx, socket) {
  const id = socket.data.room;
  return id === undefined ? undefined : rooms(ctx).byId.get(id);
}

function makeRoom(ctx, socket, fields) {
  const state = rooms(ctx);
  const room = { id: String(state.next++), host: me(socket), ...fields };
  state.byId.set(room.id, room);
  socket.data.room = room.id;
  return room;
}

function roomRecord(room, asHost) {
  const r = { host: asHost, room_id: room.id, password: room.password || null, mode: room.mode || null,
    allow_scrolls: !!room.allowScrolls, allow_spectators: !!room.allowSpectators, custom: !!room.custom,
    stage: room.stage };
  if (!asHost) r.enemy_id = room.host;
  return r;
}

// The guest goes into the room: its record to the guest, the news to the host.
function seat(ctx, nsp, room, guest) {
  room.guest = me(guest);
  room.ready = false;
  guest.data.room = room.id;
  guest.emit('Room.joinedAsEnemy', roomRecord(room, false));
  const host = socketOf(nsp, room.host);
  if (host) host.emit('Room.newPlayerJoined', { enemy_id: room.guest });
}

function closeRoom(ctx, room) {
  rooms(ctx).byId.delete(room.id);
}

// A player leaves the room it is in: a host's leaving closes the room for the guest, a guest's frees its slot.
function leaveRoom(ctx, socket) {
  const room = roomOf(ctx, socket);
  socket.data.room = undefined;
  if (!room) return;
  if (room.tournament) return tournaments.roomLeft(ctx, socket, room);
  const nsp = socket.nsp;
  if (room.host === me(socket)) {
    const guest = room.guest !== undefined ? socketOf(nsp, room.guest) : undefined;
    if (guest) {
      guest.data.room = undefined;
      guest.emit('Room.kicked');
    }
    closeRoom(ctx, room);
    return;
  }
  if (room.guest === me(socket)) {
    room.guest = undefined;
    const host = socketOf(nsp, room.host);
    if (host) host.emit('Room.kicked', { charId: me(socket) });
  }
}

// A player's head for the invite popup, from the fighter record's look.
function lookOf(who) {
  const set = who.set;
  return { hairstyle: set.hairstyle, face: set.face, hair_color: set.hair_color, skin_color: set.skin_color };
}

function presenceOf(ctx, socket) {
  const battle = socket.data.battle !== undefined ? battles(ctx).byId.get(socket.data.battle) : undefined;
  return battle && !battle.over ? 'in_battle' : 'online';
}

function bothOf(nsp, room) {
  return [socketOf(nsp, room.host), room.guest !== undefined ? socketOf(nsp, room.guest) : undefined].filter(Boolean);
}

function queueText(nsp, mode) {
  let n = 0;
  for (const s of nsp.sockets.values()) if (s.data.queue === mode) n++;
  return `Searching for an opponent... ${n} in the ${mode} queue`;
}


// --- battles -------------------------------------------------------------------------------------------------------
// A battle the local server runs: started from a room, its turns (lib/pvpTurns.js) begin once both fighters' clients
// have said they are ready, each row sent to the fighters and the spectators. The end goes to each fighter with its
// own rewards and trophies (and the rematch offer of a custom room), and to the spectators without either. A finished
// battle is kept for the history calls and its replay (a version 1 record of what a spectator saw) for
// "/replays/<battle id>.bin".

const REMATCH_SECONDS = 30;

function sidesOf(nsp, battle) {
  return [socketOf(nsp, battle.host), socketOf(nsp, battle.enemy)].filter(Boolean);
}

// An event to both fighters and every spectator, kept for the replay.
function broadcast(nsp, battle, event, payload) {
  battle.events.push([Date.now() - battle.t0, event, payload]);
  for (const s of sidesOf(nsp, battle)) if (s.data.battle === battle.id) s.emit(event, payload);
  for (const s of battle.spectators) if (s.connected && s.data.watching === battle.id) s.emit(event, payload);
}

function summary(ctx, id) {
  const f = fighter(ctx, id);
  return { id: f.id, name: f.name, level: f.level, rank: f.rank, trophy: Number(stats(ctx, id).trophy) || 0 };
}

function startBattle(ctx, nsp, room) {
  const state = battles(ctx);
  const battle = { id: `battle_${state.next++}`, room: { ...room, guest: undefined }, host: room.host,
    enemy: room.guest, stage: room.stage, ready: new Set(), spectators: new Set(), events: [], t0: Date.now(),
    timer: undefined, over: false };
  state.byId.set(battle.id, battle);
  const start = { battleId: battle.id, hostId: battle.host, enemyId: battle.enemy, background: room.stage };
  for (const s of sidesOf(nsp, battle)) {
    s.data.room = undefined;
    s.data.battle = battle.id;
    s.data.lastBattle = battle.id;
    s.emit('Battle.started', start);
  }
  return battle;
}

function rewardsOf(won) {
  return won ? { gold: 500, xp: 240, points: 12, etc: ['material_1999:2', 'material_1998'] }
    : { gold: 150, xp: 80, points: 3, etc: [] };
}

function endBattle(ctx, nsp, battle, winner) {
  if (battle.over) return;
  battle.over = true;
  clearTimeout(battle.timer);
  const date = new Date().toISOString().slice(0, 10);
  const result = { id: battle.id, winner, type: battle.room.mode || '', date, host: summary(ctx, battle.host),
    enemy: summary(ctx, battle.enemy), trophy: { [battle.host]: battle.host === winner ? 12 : -8,
      [battle.enemy]: battle.enemy === winner ? 12 : -8 } };
  // The spectators' end record is the one the replay keeps.
  battle.events.push([Date.now() - battle.t0, 'Battle.ended', { id: winner, trophy: 0 }]);
  for (const s of battle.spectators) if (s.connected && s.data.watching === battle.id) {
    s.data.watching = undefined;
    s.emit('Battle.ended', { id: winner, trophy: 0 });
  }
  battle.rematch = battle.room.custom ? { open: true, yes: new Set() } : { open: false, yes: new Set() };
  for (const s of sidesOf(nsp, battle)) {
    if (s.data.battle !== battle.id) continue;
    s.data.battle = undefined;
    const mine = me(s);
    const rewards = rewardsOf(mine === winner);
    const character = accountCharacter(ctx, mine);
    if (character) addPvpPoints(ctx, character, rewards.points);
    s.emit('Battle.ended', { id: winner, rewards, trophy: result.trophy[mine], rematch: !!battle.room.custom });
  }
  if (battle.rematch.open)
    battle.rematchTimer = setTimeout(() => closeRematch(nsp, battle), REMATCH_SECONDS * 1000);
  const state = battles(ctx);
  state.finished.push(result);
  state.replays.set(battle.id, { v: 1, battleId: battle.id, hostId: battle.host, enemyId: battle.enemy,
    stage: battle.stage,
    players: { [battle.host]: fighter(ctx, battle.host), [battle.enemy]: fighter(ctx, battle.enemy) },
    events: battle.events });
  // A tournament game counts its result once the battle's replay is kept.
  if (battle.onEnd) battle.onEnd(winner);
}

function closeRematch(nsp, battle) {
  if (!battle.rematch || !battle.rematch.open) return;
  battle.rematch.open = false;
  clearTimeout(battle.rematchTimer);
  for (const s of sidesOf(nsp, battle)) if (s.data.lastBattle === battle.id) s.emit('Battle.rematch.closed', {});
}

function rematchAnswer(ctx, socket, accept) {
  const battle = battles(ctx).byId.get(socket.data.lastBattle);
  if (!battle || !battle.rematch || !battle.rematch.open) return;
  const nsp = socket.nsp;
  if (!accept) return closeRematch(nsp, battle);
  battle.rematch.yes.add(me(socket));
  if (battle.rematch.yes.size < 2) {
    const other = socketOf(nsp, me(socket) === battle.host ? battle.enemy : battle.host);
    const who = fighter(ctx, me(socket));
    if (other) other.emit('Battle.rematch.invited', { host: { name: who.name, level: who.level },
      seconds: REMATCH_SECONDS });
    return;
  }
  battle.rematch.open = false;
  clearTimeout(battle.rematchTimer);
  const room = { ...battle.room, guest: battle.enemy };
  if (sidesOf(nsp, battle).length === 2) startBattle(ctx, nsp, room);
}

// The battles that may be watched now, as "System.listLiveMatches" lists them.
function liveMatches(ctx) {
  const out = [];
  for (const b of battles(ctx).byId.values()) {
    if (b.over || !b.room.allowSpectators) continue;
    const players = [b.host, b.enemy].map((id) => {
      const s = summary(ctx, id);
      return { id: s.id, name: s.name, trophy: s.trophy };
    });
    out.push({ id: b.room.id, requirePassword: !!b.room.password, mode: b.room.mode || '',
      spectators: b.spectators.size, players });
  }
  return out;
}

function liveBattleOfRoom(ctx, roomId) {
  for (const b of battles(ctx).byId.values()) if (!b.over && b.room.id === String(roomId)) return b;
  return undefined;
}

// Every battle's turns.
const turns = require('../lib/pvpTurns')({ broadcast, endBattle, socketOf, fighter, skillRows });

// Player-run tournaments play their games in these rooms and battles.
const tournaments = require('../lib/tournaments')({ me, socketOf, fighter, startBattle, closeRoom, rooms, battles });

module.exports = {
  kind: 'socket.io',
  protocol: 4,
  namespace: '/pvp',
  onConnection(socket) {
    // What this socket sent, by event name, for the tests ("DevServer.received" answers the list).
    socket.data.received = [];
    socket.onAny((event) => socket.data.received.push(event));
    socket.on('disconnect', () => {
      if (socket.data.auth && socket.data.ctx) {
        leaveRoom(socket.data.ctx, socket);
        const battle = battles(socket.data.ctx).byId.get(socket.data.battle);
        if (battle && !battle.over) {
          socket.data.battle = undefined;
          endBattle(socket.data.ctx, socket.nsp, battle, me(socket) === battle.host ? battle.enemy : battle.host);
        }
      }
      if (socket.data.auth) socket.nsp.emit('System.activePlayers', authed(socket.nsp));
    });
  },
  events: {
    ...tournaments.events,
    // For tests: the events named go unanswered for this socket from now on (the spectator join heeds it).
    'Test.mute'(socket, payload) {
      socket.data.muted = payload && Array.isArray(payload.events) ? payload.events.map(String) : [];
    },
    'System.auth'(socket, payload, ack, ctx) {
      if (!payload || payload.character_id === undefined || !payload.session_key) {
        socket.emit('Notification.disconnect', 'Authentication failed.');
        socket.disconnect(true);
        return;
      }
      socket.data.auth = { character_id: payload.character_id, ver: payload.ver };
      socket.data.ctx = ctx;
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
    // A custom room with this player as its host.
    'Room.create'(socket, payload, ack, ctx) {
      if (!socket.data.auth || !payload || typeof payload.settings !== 'object' || !payload.settings) return;
      leaveRoom(ctx, socket);
      const s = payload.settings;
      const room = makeRoom(ctx, socket, { password: typeof payload.password === 'string' ? payload.password : '',
        stage: typeof s.stage === 'string' ? s.stage : 'mission_1011', mode: s.mode === 'ranked' ? 'Ranked' : 'Casual',
        custom: true, allowScrolls: !!s.allowScrolls, allowSpectators: !!s.allowSpectators });
      socket.emit('Room.created', roomRecord(room, true));
    },
    // Joining a room by its id and password.
    'Room.join'(socket, payload, ack, ctx) {
      if (!socket.data.auth || !payload || payload.id === undefined) return;
      const room = rooms(ctx).byId.get(String(payload.id));
      if (!room) return socket.emit('Notification.popUp', `Room ${String(payload.id).slice(0, 40)} does not exist`);
      if (room.password && payload.password !== room.password) return socket.emit('Notification.popUp', 'Wrong room password');
      if (room.guest !== undefined || room.host === me(socket)) return socket.emit('Notification.popUp', 'The room is full');
      leaveRoom(ctx, socket);
      seat(ctx, socket.nsp, room, socket);
    },
    'Room.ready'(socket, payload, ack, ctx) {
      const room = roomOf(ctx, socket);
      if (room && room.tournament) return tournaments.roomReady(ctx, socket, room);
      if (!room || room.guest !== me(socket)) return;
      room.ready = true;
      for (const s of bothOf(socket.nsp, room)) s.emit('Room.allReady', {});
    },
    'Room.kick'(socket, payload, ack, ctx) {
      const room = roomOf(ctx, socket);
      if (!room || room.host !== me(socket) || !payload || String(payload.charId) !== String(room.guest)) return;
      const guest = socketOf(socket.nsp, room.guest);
      room.guest = undefined;
      if (guest) {
        guest.data.room = undefined;
        guest.emit('Room.kicked', { charId: Number(payload.charId) });
      }
      socket.emit('Room.kicked', { charId: Number(payload.charId) });
    },
    'Room.exit'(socket, payload, ack, ctx) {
      leaveRoom(ctx, socket);
    },
    'Room.skills.list'(socket) {
      if (socket.data.auth) socket.emit('Room.skills.list', ROOM_SKILLS);
    },
    'Room.countdown.start'() {},
    'Conversation.room.sendMessage'(socket, payload, ack, ctx) {
      const room = roomOf(ctx, socket);
      if (!room || !payload || typeof payload.message !== 'string' || !payload.message) return;
      const who = fighter(ctx, me(socket));
      const message = { character: { id: who.id, name: who.name }, message: payload.message };
      for (const s of bothOf(socket.nsp, room)) s.emit('Conversation.room.newMessage', message);
    },
    // The host starts the battle of its full room: the battle start record to both.
    'Battle.start'(socket, roomId, ack, ctx) {
      const room = roomOf(ctx, socket);
      if (!room || room.host !== me(socket) || String(roomId) !== room.id || room.guest === undefined) return;
      if (room.custom && !room.ready) return socket.emit('Notification.flash', 'Your opponent is not ready');
      startBattle(ctx, socket.nsp, room);
      closeRoom(ctx, room);
    },
    // Matchmaking: two players of one mode make a room; its countdown starts on both sides.
    'Battle.startMatchMaking'(socket, payload, ack, ctx) {
      if (!socket.data.auth || !payload || (payload.mode !== 'ranked' && payload.mode !== 'casual')) return;
      let other;
      for (const s of socket.nsp.sockets.values()) if (s !== socket && s.data.queue === payload.mode) other = s;
      if (!other) {
        socket.data.queue = payload.mode;
        socket.emit('Notification.queue', queueText(socket.nsp, payload.mode));
        return;
      }
      other.data.queue = undefined;
      socket.data.queue = undefined;
      const lobbyState = lobby(ctx);
      const room = makeRoom(ctx, other, { password: '', stage: lobbyState.mapIds[0] || 'mission_1011',
        mode: payload.mode === 'ranked' ? 'Ranked' : 'Casual', custom: false });
      other.emit('Room.created', roomRecord(room, true));
      seat(ctx, socket.nsp, room, socket);
      for (const s of bothOf(socket.nsp, room)) s.emit('Room.countdown.start', MATCH_COUNTDOWN);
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
    // Each fighter's client says so for both fighters; the turns begin once both clients have.
    'Battle.readyToFight'(socket, payload, ack, ctx) {
      if (!socket.data.auth) return;
      socket.data.ready = (socket.data.ready || 0) + 1;
      const battle = battles(ctx).byId.get(socket.data.battle);
      if (!battle || battle.over || !payload || String(payload.battle_id) !== battle.id) return;
      battle.ready.add(me(socket));
      if (battle.ready.size === 2) turns.begin(ctx, socket.nsp, battle);
    },
    // The acting fighter's choice of the turn, and each fighter's report of an act shown.
    ...Object.fromEntries(['weapon', 'skill', 'charge', 'dodge'].map((kind) => [`Battle.action.${kind}`,
      (socket, payload, ack, ctx) => {
        if (socket.data.auth) turns.choose(ctx, socket, battles(ctx).byId.get(socket.data.battle), kind, payload);
      }])),
    'Battle.action.finished'(socket, payload, ack, ctx) {
      if (socket.data.auth) turns.finished(ctx, socket, battles(ctx).byId.get(socket.data.battle), payload);
    },
    // A line of the battle chat, from a fighter or a spectator, to everyone of the battle.
    'Conversation.battle.sendMessage'(socket, payload, ack, ctx) {
      if (!socket.data.auth || !payload || typeof payload.message !== 'string' || !payload.message) return;
      const battle = battles(ctx).byId.get(socket.data.battle || socket.data.watching);
      if (!battle || battle.over || String(payload.battle_id) !== battle.id) return;
      const who = fighter(ctx, me(socket));
      broadcast(socket.nsp, battle, 'Conversation.battle.newMessage',
        { character: { id: who.id, name: who.name }, message: payload.message.slice(0, 200) });
    },
    'Battle.spectator.ready'(socket, payload, ack, ctx) {
      const battle = battles(ctx).byId.get(socket.data.watching);
      if (!battle || battle.over) return;
      battle.spectators.add(socket);
      broadcast(socket.nsp, battle, 'Battle.spectator.count', battle.spectators.size);
      // A battle the server plays itself begins with its first spectator.
      if (battle.played && !battle.fight) {
        battle.t0 = Date.now();
        turns.begin(ctx, socket.nsp, battle);
      }
    },
    // A third player watches the running battle of a room, with the room's password when it has one.
    'Battle.spectator.join'(socket, payload, ack, ctx) {
      if (!socket.data.auth || !payload || (socket.data.muted || []).includes('Battle.spectator.join')) return;
      const battle = liveBattleOfRoom(ctx, payload.roomId);
      const refuse = (message) => socket.emit('Battle.spectator.join.error', { message });
      if (!battle) return refuse('There is no live match in that room');
      if (!battle.room.allowSpectators) return refuse('This match does not allow spectators');
      if (battle.room.password && payload.password !== battle.room.password) return refuse('Wrong room password');
      if (me(socket) === battle.host || me(socket) === battle.enemy) return refuse('You are fighting in this match');
      socket.data.watching = battle.id;
      socket.emit('Battle.started', { battleId: battle.id, hostId: battle.host, enemyId: battle.enemy,
        background: battle.stage, spectator: true });
    },
    'Battle.spectator.leave'(socket, payload, ack, ctx) {
      const battle = battles(ctx).byId.get(socket.data.watching);
      socket.data.watching = undefined;
      if (!battle || !battle.spectators.delete(socket) || battle.over) return;
      broadcast(socket.nsp, battle, 'Battle.spectator.count', battle.spectators.size);
    },
    'System.listLiveMatches'(socket, payload, ack, ctx) {
      if (socket.data.auth) socket.emit('System.listLiveMatches', liveMatches(ctx));
    },
    'Battle.rematch.answer'(socket, payload, ack, ctx) {
      if (!socket.data.auth || !payload || typeof payload.accept !== 'boolean') return;
      rematchAnswer(ctx, socket, payload.accept);
    },
    // Running from a battle loses it: the other fighter wins.
    'Battle.action.run'(socket, payload, ack, ctx) {
      if (!socket.data.auth || !payload) return;
      socket.emit('Battle.action.run', { id: socket.data.auth.character_id });
      const battle = battles(ctx).byId.get(socket.data.battle);
      if (!battle || battle.over || String(payload.battle_id) !== battle.id) return;
      socket.data.battle = undefined;
      endBattle(ctx, socket.nsp, battle, me(socket) === battle.host ? battle.enemy : battle.host);
    },
    // An item of the battle bag, told before its use call: kept in arrival order with the use calls.
    'Battle.action.scroll'(socket, payload, ack, ctx) {
      if (!socket.data.auth) return;
      require('../lib/gear').noteScroll(ctx, payload);
      if (ack) ack({ status: 1 });
    },
    // The room skill picker's list, a bare list of 1 to 8 skill ids: kept and sent back as the equipped room skills.
    'Room.skills.set'(socket, payload) {
      if (!socket.data.auth || !Array.isArray(payload) || payload.length < 1 || payload.length > 8) return;
      if (!payload.every((id) => typeof id === 'string' && id)) return;
      socket.data.skills = [...payload];
      socket.emit('Room.skills.set', socket.data.skills);
    },
    // The invite popup's list: the players in PvP whose id is the query or whose name holds it, with their looks
    // and presence; every player for "".
    'Room.lobby.list'(socket, payload, ack, ctx) {
      if (!socket.data.auth || !payload || typeof payload.query !== 'string') return;
      const query = payload.query.trim().slice(0, 30);
      const players = [];
      for (const s of socket.nsp.sockets.values()) {
        if (!s.data.auth || players.some((p) => p.id === me(s))) continue;
        const who = fighter(ctx, me(s));
        const match = query === '' || String(who.id) === query || who.name.toLowerCase().includes(query.toLowerCase());
        if (!match) continue;
        players.push({ id: who.id, name: who.name, level: who.level, sets: lookOf(who), status: presenceOf(ctx, s) });
      }
      socket.emit('Room.lobby.list', { query: payload.query, players });
    },
    'Room.presence'(socket, payload, ack, ctx) {
      if (!socket.data.auth || !payload || !Array.isArray(payload.character_ids)) return;
      const presence = payload.character_ids.slice(0, 10).map((id) => {
        const s = socketOf(socket.nsp, id);
        return { id: Number(id), status: s ? presenceOf(ctx, s) : 'offline' };
      });
      socket.emit('Room.presence', { presence });
    },
    // The host of a custom room invites a player who is in PvP: the invitation reaches that player's lobby.
    'Room.invite'(socket, payload, ack, ctx) {
      const room = roomOf(ctx, socket);
      if (!room || !room.custom || room.host !== me(socket) || room.guest !== undefined) return;
      if (!payload || payload.character_id === undefined || String(payload.character_id) === String(me(socket))) return;
      const target = socketOf(socket.nsp, payload.character_id);
      if (!target) return;
      const host = fighter(ctx, me(socket));
      target.emit('Room.invited', { room_id: room.id, host: { name: host.name, level: host.level } });
    },
    // The room wardrobe's gear record: kept for the player's fighter and sent back as the room's own gear.
    'Room.gear.set'(socket, payload, ack, ctx) {
      if (!socket.data.auth || !payload || typeof payload !== 'object') return;
      socket.data.gear = { ...(socket.data.gear || {}), ...payload };
      socket.emit('Room.gear.set', socket.data.gear);
      const room = roomOf(ctx, socket);
      const otherId = room && (room.host === me(socket) ? room.guest : room.host);
      const other = otherId !== undefined ? socketOf(socket.nsp, otherId) : undefined;
      if (other) other.emit('Room.opponent.gear', { gear: socket.data.gear });
    },
  },
};
