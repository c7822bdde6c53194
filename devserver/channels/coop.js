// Co-op raids: a plain WebSocket at "/" carrying one JSON object per text frame, keyed by "action". This plays a small
// co-op server: the keep-alive, each client's announced character, the lobby chat, and the rooms of "pveManager"
// (list, join, create, leave, room chat). The rooms start from fixtures/coop_rooms.json (rooms whose players are not
// connected, so that a list has something to show); rooms made by clients live until their host leaves.
// Test actions: "echo" sends the frame back unchanged, "relay" sends its "message" (an object, as JSON) or its "text"
// (as it stands) to the sender, "received" answers {action: "received", messages: [...]} with every frame the
// server was sent so far, the keep-alive's included, in arrival order.
'use strict';

const FIGHT_MODES = ['easy', 'normal', 'hard', 'extreme', 'ultimate'];
const MAX_PLAYERS = 3;
const BATTLE_STAGE = 'mission_275';
// What each difficulty does to the boss (the easy raid keeps the catalogue's figures).
const DIFFICULTY = {
  easy: undefined,
  normal: { hp_mult: 1.5, cp_mult: 1.5, enemy_level: 0 },
  hard: { hp_mult: 2, cp_mult: 2, enemy_level: 60 },
  extreme: { hp_mult: 3, cp_mult: 3, enemy_level: 80 },
  ultimate: { hp_mult: 5, cp_mult: 5, enemy_level: 100 },
};

const state = { ctx: null, rooms: null, nextRoom: 1, received: [] };

function rooms() {
  if (!state.rooms) {
    const fixture = (state.ctx && state.ctx.readFixture('coop_rooms.json')) || {};
    state.rooms = (fixture.rooms || []).map((r) => JSON.parse(JSON.stringify(r)));
  }
  return state.rooms;
}

function appearance(client) {
  const c = client.data.character || {};
  return {
    characterId: c.characterId, characterName: c.characterName, characterLevel: c.characterLevel,
    weapon: c.weapon, backItem: c.backItem, clothing: c.clothing, hairstyle: c.hairstyle, hairColor: c.hairColor,
    skinColor: c.skinColor, face: c.face,
  };
}

function summary(room) {
  return {
    roomId: room.roomId, publicRoom: room.publicRoom, bossId: room.bossId, fightMode: room.fightMode,
    players: room.players.map((p) => ({ characterName: p.characterName, characterLevel: p.characterLevel })),
  };
}

// What the room's members see: the room without its visibility flag, the password shown to them.
function record(room) {
  const { publicRoom, ...shown } = room;
  return shown;
}

function isHost(room, client) {
  return String(room.hostCharacterId) === String(client.data.character && client.data.character.characterId);
}

function memberClients(room) {
  const ids = new Set(room.players.map((p) => p.resourceId));
  return channel.clients().filter((c) => ids.has(c.id));
}

function roomOf(client) {
  return rooms().find((r) => r.players.some((p) => p.resourceId === client.id));
}

function sendToRoom(room, message) {
  for (const member of memberClients(room)) member.send(message);
}

// Takes the client out of its room: a host leaving closes the room and sends the others back to the lobby.
function leaveRoom(client) {
  const room = roomOf(client);
  if (!room) return;
  const list = rooms();
  if (String(room.hostCharacterId) === String(client.data.character && client.data.character.characterId)) {
    list.splice(list.indexOf(room), 1);
    for (const member of memberClients(room))
      if (member !== client) member.send({ action: 'backToLobby', message: 'The host has left the room.' });
    return;
  }
  room.players = room.players.filter((p) => p.resourceId !== client.id);
  sendToRoom(room, { action: 'updateRoom', room: record(room) });
}

const pveManager = {
  getRooms(client) {
    client.send({ action: 'displayRooms', rooms: rooms().map(summary) });
  },
  joinRoom(client, message) {
    const room = rooms().find((r) => r.roomId === String(message.roomId || ''));
    const refuse = (result) => client.send({ action: 'joinRoomResponse', status: 0, result });
    if (!room) return refuse('Room not found.');
    if (room.players.length >= MAX_PLAYERS) return refuse('Room is full.');
    if (!room.publicRoom && String(message.password || '') !== room.roomPassword) return refuse('Wrong password.');
    leaveRoom(client);
    room.players.push({ ...appearance(client), resourceId: client.id, isReady: false });
    client.send({ action: 'joinRoomResponse', status: 1, room: record(room) });
    for (const member of memberClients(room))
      if (member !== client) member.send({ action: 'updateRoom', room: record(room) });
  },
  createRoom(client, message) {
    const refuse = (result) => client.send({ action: 'createRoomResponse', status: 0, result });
    const bossId = Number(message.bossId);
    if (!Number.isInteger(bossId) || bossId < 0 || bossId > 9) return refuse('Unknown boss.');
    if (!FIGHT_MODES.includes(message.fightMode)) return refuse('Unknown difficulty.');
    const password = String(message.password || '');
    leaveRoom(client);
    const room = {
      roomId: String(1000 + state.nextRoom++),
      roomPassword: password,
      publicRoom: message.publicRoom !== false || password === '',
      hostCharacterId: appearance(client).characterId,
      hostScore: 0,
      joinScore: 0,
      hostCostEnergy: Number(message.hostCostEnergy) || 0,
      joinCostEnergy: Number(message.joinCostEnergy) || 0,
      bossId,
      fightMode: message.fightMode,
      players: [{ ...appearance(client), resourceId: client.id, isReady: true }],
    };
    rooms().push(room);
    client.send({ action: 'createRoomResponse', status: 1, room: record(room) });
  },
  backToLobby(client) {
    leaveRoom(client);
    client.send({ action: 'backToLobby', message: '' });
  },
  setReady(client) {
    const room = roomOf(client);
    if (!room) return;
    for (const p of room.players) if (p.resourceId === client.id) p.isReady = true;
    sendToRoom(room, { action: 'updateRoom', room: record(room) });
  },
  kickPlayer(client, message) {
    const room = roomOf(client);
    const refuse = (text) => client.send({ action: 'kickPlayerFailed', message: text });
    if (!room || !isHost(room, client)) return refuse('Only the host can kick.');
    const target = room.players[Number(message.kickIndex)];
    if (!target || target.resourceId !== String(message.kickResourceId || '') || target.resourceId === client.id)
      return refuse('That player is not in this slot.');
    room.players = room.players.filter((p) => p !== target);
    const kicked = channel.clients().find((c) => c.id === target.resourceId);
    if (kicked) kicked.send({ action: 'backToLobby', message: 'You have been kicked from the room.' });
    sendToRoom(room, { action: 'updateRoom', room: record(room) });
  },
  startBattle(client) {
    const room = roomOf(client);
    const refuse = (text) => client.send({ action: 'startBattleError', message: text });
    if (!room || !isHost(room, client)) return refuse('Only the host can start the battle.');
    if (!room.players.every((p) => p.isReady)) return refuse('Not every player is ready.');
    const battleRoom = {
      roomId: room.roomId,
      hostCharacterId: Number(room.hostCharacterId),
      hostResourceId: client.id,
      players: room.players.map((p) => ({ characterId: Number(p.characterId), resourceId: p.resourceId })),
      bossId: room.bossId,
      battleStage: BATTLE_STAGE,
      difficultyConfig: DIFFICULTY[room.fightMode],
      allowPets: true,
      disconnectedCharacterIds: [],
    };
    sendToRoom(room, { action: 'setBattleRoom', battleRoom });
  },
  sendRoomMessage(client, message) {
    const room = roomOf(client);
    if (!room) return;
    const name = (client.data.character && client.data.character.characterName) || 'Player';
    sendToRoom(room, { action: 'roomMessage', message: `${name}: ${String(message.message || '')}` });
  },
};

const channel = {
  kind: 'websocket',
  path: '/',
  onConnection(client, ctx) {
    state.ctx = ctx;
  },
  onClose(client) {
    leaveRoom(client);
  },
  actions: {
    ping(client, message) {
      state.received.push(message);
      client.send({ action: 'pong' });
    },
    setCharacterInfo(client, message) {
      state.received.push(message);
      const { action, sessionkey, ...character } = message;
      client.data.character = character;
      client.send({ action: 'active_players', active_players: channel.clients().length });
    },
    globalMessage(client, message) {
      state.received.push(message);
      const name = (client.data.character && client.data.character.characterName) || 'Player';
      for (const other of channel.clients()) {
        other.send({ action: 'globalMessage', message: `${name}: ${String(message.message || '')}` });
      }
    },
    pveManager(client, message, ctx) {
      state.received.push(message);
      const run = pveManager[message.function];
      if (run) run(client, message, ctx);
    },
    echo(client, message) {
      client.send(message);
    },
    relay(client, message) {
      if (typeof message.text === 'string') client.sendText(message.text);
      else client.send(message.message);
    },
    received(client) {
      client.send({ action: 'received', messages: state.received });
    },
    disconnect(client) {
      const c = client.data.character;
      state.received.push(c ? { action: 'disconnect', characterId: c.characterId } : { action: 'disconnect' });
      leaveRoom(client);
      client.close(1000, 'bye');
    },
  },
};

module.exports = channel;
