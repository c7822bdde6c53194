// Co-op raids: a plain WebSocket at "/" carrying one JSON object per text frame, keyed by "action". This plays a small
// co-op server: the keep-alive, each client's announced character, the lobby chat, and the rooms of "pveManager"
// (list, join, create, leave, room chat). The rooms start from fixtures/coop_rooms.json (rooms whose players are not
// connected, so that a list has something to show); rooms made by clients live until their host leaves.
// A started room plays its raid (below): turns over the room's players and the boss row's three enemies, the players'
// actions and the host's snapshots passed on, "battleEnd" when one side has fallen or the players ran; a guest whose
// connection closes may come back into it.
// Test actions: "echo" sends the frame back unchanged, "relay" sends its "message" (an object, as JSON) or its "text"
// (as it stands) to the sender, "received" answers {action: "received", messages: [...]} with every frame the
// server was sent so far, the keep-alive's included, in arrival order; "mute" {functions: [...]} leaves those
// "pveManager" functions of the sender unanswered from then on (heard, never answered).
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

const ENEMIES = 3;
// The bar's end, where the actor's head stands.
const BAR_END = 600;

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

// --- the raid ------------------------------------------------------------------------------------------------------
// The turns go round the living units, the players in slot order and then the enemies; each turn starts once every
// member still connected has sent "runReady" for the one before. Who has fallen comes from the host's "runReady"
// (its dead lists): every enemy fallen wins the raid, every player fallen loses it. An enemy's turn carries the next
// of the boss's enemy actions (fixtures/coop.json "enemyActions" by boss index, else "default") aimed at the first
// living player. A player's
// "submitAction" on its own turn goes to every member as "executeAction" (the actor's own as its echo); the host's
// snapshots, end-of-action relays and NPC words go to the guests.

function startRaid(room, battleRoom) {
  room.raid = {
    battleRoom,
    members: room.players.map((p) => p.resourceId),
    characters: room.players.map((p) => String(p.characterId)),
    deadPlayers: new Set(),
    deadEnemies: new Set(),
    ready: new Set(),
    next: 0,
    turnCount: 0,
    turns: [],
    actor: null,
    enemyTurns: 0,
    away: new Set(),
  };
  if (state.ctx) {
    // What the game server knows of a started raid: its size (the finish's party bonus) and each member's teammates
    // (whose records the battle asks for).
    const known = state.ctx.state;
    known.coopParties = known.coopParties || {};
    known.coopRaidMates = known.coopRaidMates || {};
    for (const id of room.raid.characters) {
      known.coopParties[id] = room.raid.members.length;
      known.coopRaidMates[id] = room.raid.characters.filter((other) => other !== id);
    }
  }
}

function raidOf(client) {
  const room = roomOf(client);
  return room && room.raid ? { room, raid: room.raid } : null;
}

function isRaidHost(raid, client) {
  return raid.battleRoom.hostResourceId === client.id;
}

// The units in turn order: {team, slot}.
function turnOrder(raid) {
  const order = raid.members.map((_, slot) => ({ team: 'player', slot }));
  for (let slot = 0; slot < ENEMIES; slot++) order.push({ team: 'enemy', slot });
  return order;
}

function isAlive(raid, unit) {
  return unit.team === 'player' ? !raid.deadPlayers.has(raid.characters[unit.slot]) : !raid.deadEnemies.has(unit.slot);
}

// A living unit that takes turns: a player who is away (its connection closed) is passed by.
function takesTurns(raid, unit) {
  return isAlive(raid, unit) && !(unit.team === 'player' && raid.away.has(raid.characters[unit.slot]));
}

function endRaid(room, won, reason) {
  const raid = room.raid;
  delete room.raid;
  // Kept for DevServer.coopRaids: how each raid ended and the turns it gave, in order.
  if (state.ctx) {
    const known = state.ctx.state;
    known.coopRaids = known.coopRaids || [];
    known.coopRaids.push({
      roomId: room.roomId, bossId: room.bossId, fightMode: room.fightMode, won, reason, turnCount: raid.turnCount,
      turns: raid.turns, characters: raid.characters.map(Number),
    });
  }
  for (const member of memberClients(room)) {
    member.send({
      action: 'battleEnd',
      data: {
        won, reason, bossId: room.bossId, fightMode: room.fightMode, turnCount: raid.turnCount,
        isHost: raid.battleRoom.hostResourceId === member.id,
      },
    });
  }
}

function nextTurn(room) {
  const raid = room.raid;
  raid.ready.clear();
  if (raid.deadEnemies.size >= ENEMIES) return endRaid(room, true, '');
  if (raid.characters.every((id) => raid.deadPlayers.has(id))) return endRaid(room, false, 'dead');
  const order = turnOrder(raid);
  let actor = null;
  for (let i = 0; i < order.length && !actor; i++) {
    const unit = order[(raid.next + i) % order.length];
    if (takesTurns(raid, unit)) {
      actor = unit;
      raid.next = (raid.next + i + 1) % order.length;
    }
  }
  raid.actor = actor;
  raid.turnCount += 1;
  raid.turns.push({ team: actor.team, slot: actor.slot });
  // The heads stand by how far their turn is: the actor's at the end, each later one a step further back.
  const place = (team, slot) => {
    const at = order.findIndex((u) => u.team === team && u.slot === slot);
    const behind = (at - order.findIndex((u) => u === actor) + order.length) % order.length;
    return { barX: BAR_END - behind * (BAR_END / order.length) };
  };
  const message = {
    action: 'startTurn',
    actorTeam: actor.team,
    actorSlot: actor.slot,
    atbState: {
      players: raid.members.map((_, slot) => place('player', slot)),
      enemies: [0, 1, 2].map((slot) => place('enemy', slot)),
    },
  };
  if (actor.team === 'enemy') {
    const table = ((state.ctx && state.ctx.readFixture('coop.json')) || {}).enemyActions || {};
    const actions = table[String(room.bossId)] || table.default || [{ attackIndex: 0 }];
    const target = raid.members.findIndex((_, slot) => takesTurns(raid, { team: 'player', slot }));
    message.enemyAction = { ...actions[raid.enemyTurns++ % actions.length], targetPlayerSlot: Math.max(0, target) };
  }
  sendToRoom(room, message);
}

// --- leaving and coming back during a raid -------------------------------------------------------------------------
// A guest whose connection closes during a raid stays in it, away: the others are told (teamMateDisconnected), the
// enemies turn to a player who is there (changeTarget) and the turns pass the away player by. The same character
// connecting again is offered its raid (reconnectAvailable) and counts as there again once its battle asks for the
// raid's data ("getDisconnectedBattleData": reconnectData to it, teamMateReconnected to the others). The host's client
// keeps the raid's state: when the host's connection closes, the others go back to the village (backToVillage).

function nameIn(room, characterId) {
  const p = room.players.find((player) => String(player.characterId) === String(characterId));
  return (p && p.characterName) || 'A teammate';
}

function awayIds(raid) {
  return [...raid.away].map(Number);
}

function everyoneReady(room) {
  const raid = room.raid;
  const connected = new Set(memberClients(room).map((c) => c.id));
  return raid.members.every((id) => !connected.has(id) || raid.ready.has(id));
}

// True when the closed connection was a raid member's (the raid took it over).
function leaveRaid(client) {
  const found = raidOf(client);
  if (!found) return false;
  const { room, raid } = found;
  const slot = raid.members.indexOf(client.id);
  if (slot < 0) return false;
  const characterId = raid.characters[slot];
  const others = memberClients(room).filter((c) => c !== client);
  if (isRaidHost(raid, client) || !others.length) {
    rooms().splice(rooms().indexOf(room), 1);
    for (const member of others) member.send({ action: 'backToVillage', message: 'The host has left the raid.' });
    return true;
  }
  raid.away.add(characterId);
  raid.ready.delete(client.id);
  raid.battleRoom.disconnectedCharacterIds = awayIds(raid);
  const target = raid.members.findIndex((_, s) => takesTurns(raid, { team: 'player', slot: s }));
  for (const member of others) {
    member.send({
      action: 'teamMateDisconnected',
      disconnectedCharacterIds: awayIds(raid),
      hostCharacterId: raid.battleRoom.hostCharacterId,
      hostResourceId: raid.battleRoom.hostResourceId,
      message: `${nameIn(room, characterId)} has disconnected.`,
    });
    if (target >= 0) member.send({ action: 'changeTarget', target });
  }
  // A turn of the away player's, or one that waited for its word, goes on without it.
  const waitsForIt = raid.actor && raid.actor.team === 'player' && raid.actor.slot === slot;
  if (waitsForIt || everyoneReady(room)) nextTurn(room);
  return true;
}

// The raid an away character left, taken up by its new connection; none when it has none.
function offerRaid(client) {
  const id = String(client.data.character && client.data.character.characterId);
  for (const room of rooms()) {
    const raid = room.raid;
    const slot = raid ? raid.characters.indexOf(id) : -1;
    if (slot < 0 || !raid.away.has(id)) continue;
    const old = raid.members[slot];
    raid.members[slot] = client.id;
    for (const p of room.players) if (p.resourceId === old) p.resourceId = client.id;
    for (const p of raid.battleRoom.players) if (p.resourceId === old) p.resourceId = client.id;
    client.send({ action: 'reconnectAvailable', battleRoom: raid.battleRoom });
    return;
  }
}

function rejoinRaid(client) {
  const found = raidOf(client);
  if (!found) return;
  const { room, raid } = found;
  const slot = raid.members.indexOf(client.id);
  const characterId = raid.characters[slot];
  if (slot < 0 || !raid.away.delete(characterId)) return;
  raid.battleRoom.disconnectedCharacterIds = awayIds(raid);
  client.send({ action: 'reconnectData' });
  for (const member of memberClients(room)) {
    if (member === client) continue;
    member.send({
      action: 'teamMateReconnected',
      reconnectedResourceId: client.id,
      hostCharacterId: raid.battleRoom.hostCharacterId,
      disconnectedCharacterIds: awayIds(raid),
      message: `${nameIn(room, characterId)} has reconnected.`,
    });
  }
}

// From the host's word only, to every other member.
function passOn(client, message) {
  const found = raidOf(client);
  if (!found || !isRaidHost(found.raid, client)) return;
  for (const member of memberClients(found.room)) if (member !== client) member.send(message);
}

const raidCalls = {
  runReady(client, message) {
    const found = raidOf(client);
    if (!found) return;
    const { room, raid } = found;
    if (isRaidHost(raid, client)) {
      for (const id of message.playerTeamDeadCharacterIds || []) raid.deadPlayers.add(String(id));
      for (const slot of message.enemyTeamDeadCharacterIds || []) raid.deadEnemies.add(Number(slot));
    }
    raid.ready.add(client.id);
    const connected = new Set(memberClients(room).map((c) => c.id));
    if (raid.members.every((id) => !connected.has(id) || raid.ready.has(id))) nextTurn(room);
  },
  submitAction(client, message) {
    const found = raidOf(client);
    if (!found || !found.raid.actor) return;
    const { room, raid } = found;
    const slot = raid.members.indexOf(client.id);
    if (raid.actor.team !== 'player' || raid.actor.slot !== slot) return;
    sendToRoom(room, {
      action: 'executeAction', actorTeam: 'player', actorSlot: slot, actionType: String(message.actionType || ''),
      skillId: String(message.skillId || ''), target: Number(message.target) || 0,
    });
  },
  setAttackResults(client, message) {
    passOn(client, { action: 'setAttackResults', attackResults: message.attackResults });
  },
  afterAttackChecksPve(client, message) {
    passOn(client, { action: 'afterAttackChecksPve', skillId: String(message.skillId || '') });
  },
  setActionUsed(client, message) {
    passOn(client, { action: 'setActionUsed', actionUsed: String(message.actionUsed || ''), extraSync: {} });
  },
  battleEnd(client, message) {
    const found = raidOf(client);
    if (found && message.data && message.data.reason === 'run') endRaid(found.room, false, 'run');
  },
  getDisconnectedBattleData(client) {
    rejoinRaid(client);
  },
};

const pveManager = {
  ...raidCalls,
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
    startRaid(room, battleRoom);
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
    if (!leaveRaid(client)) leaveRoom(client);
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
      offerRaid(client);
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
      if ((client.data.muted || []).includes(message.function)) return;
      const run = pveManager[message.function];
      if (run) run(client, message, ctx);
    },
    mute(client, message) {
      client.data.muted = Array.isArray(message.functions) ? message.functions.map(String) : [];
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
