// Player-run tournaments on the PvP channel: made with a name, a start time, a bracket size and series lengths,
// joined by a six-character code or by the creator's invitation, started at the start time or by hand, played as a
// single-elimination bracket whose matches go through a ready check and then a series of games in the ordinary
// rooms and battles. The whole state of a player's tournament goes to that player as "Tournament.state" after every
// change; the no-tournament form tells of a cancellation or a removal once.
//
// Ready checks: both players have `ready_seconds` to press Ready; one who is ready alone wins the match's next game
// by walkover, and when neither is the winner is rolled. A game's room counts `room_seconds` down; it starts its
// battle once both are ready, or when the count ends. A player who leaves the room loses the game. Between games of
// a series the room opens again after `between_ms`. Figures from fixtures/pvp.json's "tournament" record.
'use strict';

const CODE_LETTERS = 'ABCDEFGHJKLMNPQRSTUVWXYZ23456789';
const SIZES = [8, 16, 32, 64];
const DEFAULTS = { ready_seconds: 60, room_seconds: 30, between_ms: 1500, prizes: [] };

function pad(n) {
  return String(n).padStart(2, '0');
}

function formatTime(ms) {
  const d = new Date(ms);
  return `${d.getUTCFullYear()}-${pad(d.getUTCMonth() + 1)}-${pad(d.getUTCDate())} ${pad(d.getUTCHours())}:${pad(d.getUTCMinutes())}`;
}

function parseTime(text) {
  const m = /^(\d{4})-(\d{2})-(\d{2}) (\d{2}):(\d{2})$/.exec(typeof text === 'string' ? text : '');
  if (!m) return undefined;
  const ms = Date.UTC(+m[1], +m[2] - 1, +m[3], +m[4], +m[5]);
  return Number.isNaN(ms) ? undefined : ms;
}

module.exports = function tournaments(h) {
  const { me, socketOf, fighter, startBattle, closeRoom, rooms, battles } = h;

  function settings(ctx) {
    const seed = ctx.readFixture('pvp.json') || {};
    return { ...DEFAULTS, ...(seed.tournament || {}) };
  }

  function store(ctx) {
    if (!ctx.state.tournaments) ctx.state.tournaments = { next: 1, nextMatch: 1, byId: new Map(), member: new Map() };
    return ctx.state.tournaments;
  }

  function tournamentOf(ctx, id) {
    const s = store(ctx);
    const tid = s.member.get(Number(id));
    return tid === undefined ? undefined : s.byId.get(tid);
  }

  function newCode(ctx) {
    const used = new Set([...store(ctx).byId.values()].map((t) => t.code));
    for (;;) {
      let code = '';
      for (let i = 0; i < 6; i++) code += CODE_LETTERS[Math.floor(Math.random() * CODE_LETTERS.length)];
      if (!used.has(code)) return code;
    }
  }

  function roundsOf(max) {
    let r = 0;
    for (let n = max; n > 1; n /= 2) r++;
    return r;
  }

  function look(ctx, id) {
    const set = fighter(ctx, id).set || {};
    return { hairstyle: set.hairstyle, face: set.face, hair_color: set.hair_color, skin_color: set.skin_color };
  }

  // The series length of a main round: the longer series from its first round on.
  function bestOfRound(t, round) {
    const fromRound = { qf: t.rounds - 2, sf: t.rounds - 1, final: t.rounds }[t.rules.longerFrom] || t.rounds;
    return t.rules.longerBo && round >= fromRound ? t.rules.longerBo : t.rules.matchBo;
  }

  function labelOf(t, m) {
    if (m.kind === 'third') return '3rd Place';
    const n = t.max / 2 ** (m.round - 1);
    return n === 2 ? 'Final' : n === 4 ? 'Semi-Final' : n === 8 ? 'Quarter-Final' : `Round of ${n}`;
  }

  function record(ctx, nsp, t, viewer) {
    const now = Date.now();
    const online = (id) => !!socketOf(nsp, id);
    return {
      status: t.status,
      you: { isCreator: t.creator === viewer, isPlayer: t.players.includes(viewer) },
      name: t.name,
      code: t.code,
      startsAt: `${formatTime(t.startsAt)} UTC`,
      startsIn: Math.max(0, Math.round((t.startsAt - now) / 1000)),
      rules: { ...t.rules },
      max: t.max,
      rounds: t.rounds,
      players: t.players.map((id, i) => ({ id, name: fighter(ctx, id).name, seed: i + 1, online: online(id),
        sets: look(ctx, id) })),
      matches: t.matches.map((m) => ({ id: m.id, kind: m.kind, round: m.round, slot: m.slot, label: labelOf(t, m),
        a: m.a || 0, b: m.b || 0, status: m.status, winner: m.winner || 0, aWins: m.aWins, bWins: m.bWins,
        bestOf: m.bestOf, games: m.games.map((g) => ({ ...g })), readyCheck: !!m.readyCheck, readyA: !!m.readyA,
        readyB: !!m.readyB,
        readyLeft: m.readyCheck ? Math.max(0, Math.round((m.readyEnds - now) / 1000)) : 0,
        expired: !!m.expired, spectators: m.battle ? m.battle.spectators.size : 0 })),
      champion: t.champion || 0,
      prizes: t.prizes,
    };
  }

  function noTournament(ctx, extra = {}) {
    return { none: true, canCreate: true, serverNow: formatTime(Date.now()), ...extra };
  }

  function sendState(ctx, nsp, id) {
    const s = socketOf(nsp, id);
    if (!s) return;
    const t = tournamentOf(ctx, id);
    s.emit('Tournament.state', t ? record(ctx, nsp, t, Number(id)) : noTournament(ctx));
  }

  function members(t) {
    return [...new Set([t.creator, ...t.players])];
  }

  function push(ctx, nsp, t) {
    for (const id of members(t)) sendState(ctx, nsp, id);
  }

  function join(ctx, t, id) {
    store(ctx).member.set(id, t.id);
    if (!t.players.includes(id)) t.players.push(id);
  }

  function drop(ctx, t, id) {
    t.players = t.players.filter((p) => p !== id);
    if (id !== t.creator) store(ctx).member.delete(id);
  }

  function end(ctx, nsp, t, notice) {
    clearTimeout(t.startTimer);
    for (const m of t.matches) clearTimeout(m.timer);
    for (const id of members(t)) {
      store(ctx).member.delete(id);
      const s = socketOf(nsp, id);
      if (s && notice) s.emit('Tournament.state', noTournament(ctx, notice));
    }
    store(ctx).byId.delete(t.id);
  }

  // --- the bracket -----------------------------------------------------------------------------------------------

  function start(ctx, nsp, t) {
    if (t.status !== 'open') return;
    clearTimeout(t.startTimer);
    t.status = 'running';
    const firstMatches = t.max / 2;
    for (let r = 1; r <= t.rounds; r++) {
      const count = t.max / 2 ** r;
      for (let slot = 0; slot < count; slot++)
        t.matches.push({ id: store(ctx).nextMatch++, kind: 'main', round: r, slot, a: 0, b: 0, status: 'waiting',
          winner: 0, aWins: 0, bWins: 0, bestOf: bestOfRound(t, r), games: [] });
    }
    if (t.rules.thirdBo)
      t.matches.push({ id: store(ctx).nextMatch++, kind: 'third', round: 0, slot: 0, a: 0, b: 0, status: 'waiting',
        winner: 0, aWins: 0, bWins: 0, bestOf: t.rules.thirdBo, games: [] });
    // Slot order: entrant i in slot i; an empty slot gives its match's other side a bye.
    for (let k = 0; k < firstMatches; k++) {
      const m = t.matches.find((x) => x.kind === 'main' && x.round === 1 && x.slot === k);
      m.a = t.players[2 * k] || 0;
      m.b = t.players[2 * k + 1] || 0;
    }
    for (const m of t.matches.filter((x) => x.round === 1)) settle(ctx, nsp, t, m);
    push(ctx, nsp, t);
  }

  // A match whose sides are known: a bye, or its ready check.
  function settle(ctx, nsp, t, m) {
    if (m.status !== 'waiting') return;
    if (m.round === 1 && (!m.a || !m.b)) {
      if (!m.a && !m.b) {
        m.status = 'bye';
        return advance(ctx, nsp, t, m, 0);
      }
      m.status = 'bye';
      m.winner = m.a || m.b;
      return advance(ctx, nsp, t, m, m.winner);
    }
    if (m.a && m.b) readyCheck(ctx, nsp, t, m);
  }

  function readyCheck(ctx, nsp, t, m) {
    const seconds = settings(ctx).ready_seconds;
    m.readyCheck = true;
    m.readyA = m.readyB = false;
    m.expired = false;
    m.readyEnds = Date.now() + seconds * 1000;
    clearTimeout(m.timer);
    m.timer = setTimeout(() => readyExpired(ctx, nsp, t, m), seconds * 1000);
  }

  function readyExpired(ctx, nsp, t, m) {
    if (!m.readyCheck || t.status !== 'running') return;
    m.readyCheck = false;
    m.expired = true;
    // One side ready: a walkover; neither: a roll.
    const winner = m.readyA ? m.a : m.readyB ? m.b : Math.random() < 0.5 ? m.a : m.b;
    gameWon(ctx, nsp, t, m, winner, m.readyA || m.readyB ? 'walkover' : 'roll', 0);
  }

  function openRoom(ctx, nsp, t, m) {
    if (t.status !== 'running' || m.status === 'done') return;
    m.readyCheck = false;
    m.status = 'ready';
    const state = rooms(ctx);
    const room = { id: String(state.next++), host: m.a, guest: m.b, password: '', stage: 'mission_1011',
      mode: 'Tournament', custom: false, tournament: { seconds: settings(ctx).room_seconds, best_of: m.bestOf,
        game: m.games.length + 1 }, ready: new Set(), match: m.id, tournamentId: t.id };
    state.byId.set(room.id, room);
    m.room = room.id;
    const host = socketOf(nsp, m.a), guest = socketOf(nsp, m.b);
    const base = { room_id: room.id, password: null, mode: room.mode, allow_scrolls: false, allow_spectators: true,
      custom: false, stage: room.stage, tournament: room.tournament };
    if (host) {
      host.data.room = room.id;
      host.emit('Room.created', { host: true, ...base });
    }
    if (guest) {
      guest.data.room = room.id;
      guest.emit('Room.joinedAsEnemy', { host: false, enemy_id: m.a, ...base });
      // The host learns of its opponent as in any room, and shows the opponent's card.
      if (host) host.emit('Room.newPlayerJoined', { enemy_id: m.b });
    }
    clearTimeout(m.timer);
    m.timer = setTimeout(() => roomTimeUp(ctx, nsp, t, m, room), room.tournament.seconds * 1000);
    push(ctx, nsp, t);
  }

  function roomTimeUp(ctx, nsp, t, m, room) {
    if (m.room !== room.id || !rooms(ctx).byId.has(room.id)) return;
    play(ctx, nsp, t, m, room);
  }

  function play(ctx, nsp, t, m, room) {
    clearTimeout(m.timer);
    const host = socketOf(nsp, room.host), guest = socketOf(nsp, room.guest);
    closeRoom(ctx, room);
    m.room = undefined;
    // A side that is not in the room loses the game; when neither is, the winner is rolled.
    const hostIn = !!host && host.data.room === room.id, guestIn = !!guest && guest.data.room === room.id;
    if (!hostIn || !guestIn) {
      if (hostIn) host.data.room = undefined;
      if (guestIn) guest.data.room = undefined;
      if (hostIn || guestIn) return gameWon(ctx, nsp, t, m, hostIn ? m.a : m.b, 'left', 0);
      return gameWon(ctx, nsp, t, m, Math.random() < 0.5 ? m.a : m.b, 'roll', 0);
    }
    m.status = 'live';
    const battle = startBattle(ctx, nsp, { ...room, allowSpectators: true });
    m.battle = battle;
    battle.onEnd = (winner) => {
      m.battle = undefined;
      const n = Number(String(battle.id).replace(/^\D+/, '')) || 0;
      const replay = battles(ctx).replays.get(battle.id);
      if (replay && n) battles(ctx).replays.set(String(n), replay);
      gameWon(ctx, nsp, t, m, winner, undefined, n);
    };
    push(ctx, nsp, t);
  }

  function gameWon(ctx, nsp, t, m, winner, reason, battleId) {
    if (t.status !== 'running' || m.status === 'done') return;
    const game = { n: m.games.length + 1, winner, battleId };
    if (reason) game.reason = reason;
    m.games.push(game);
    if (winner === m.a) m.aWins++;
    else m.bWins++;
    const need = Math.floor(m.bestOf / 2) + 1;
    if (m.aWins >= need || m.bWins >= need) {
      m.status = 'done';
      m.winner = m.aWins >= need ? m.a : m.b;
      m.readyCheck = false;
      advance(ctx, nsp, t, m, m.winner);
    } else if (reason === 'walkover' || reason === 'roll') {
      // The next game of the series begins with another ready check.
      m.status = 'waiting';
      readyCheck(ctx, nsp, t, m);
    } else {
      m.status = 'ready';
      clearTimeout(m.timer);
      m.timer = setTimeout(() => openRoom(ctx, nsp, t, m), settings(ctx).between_ms);
    }
    push(ctx, nsp, t);
  }

  function advance(ctx, nsp, t, m, winner) {
    if (m.kind === 'third') return finishIfDone(ctx, nsp, t);
    if (m.round === t.rounds) {
      t.champion = winner;
      return finishIfDone(ctx, nsp, t);
    }
    const next = t.matches.find((x) => x.kind === 'main' && x.round === m.round + 1 && x.slot === Math.floor(m.slot / 2));
    if (m.slot % 2 === 0) next.a = winner;
    else next.b = winner;
    // The losers of the semi-finals meet for third place.
    const third = t.matches.find((x) => x.kind === 'third');
    if (third && m.round === t.rounds - 1 && m.status === 'done') {
      const loser = winner === m.a ? m.b : m.a;
      if (m.slot % 2 === 0) third.a = loser;
      else third.b = loser;
      if (third.a && third.b) settle(ctx, nsp, t, third);
    }
    const sibling = t.matches.find((x) => x.kind === 'main' && x.round === m.round && x.slot === (m.slot ^ 1));
    if (sibling && (sibling.status === 'done' || sibling.status === 'bye')) {
      if (!next.a || !next.b) {
        // A side that never came (a bye of byes) gives the other the match.
        next.status = 'bye';
        next.winner = next.a || next.b;
        return advance(ctx, nsp, t, next, next.winner);
      }
      settle(ctx, nsp, t, next);
    }
  }

  function finishIfDone(ctx, nsp, t) {
    const open = t.matches.some((x) => x.status !== 'done' && x.status !== 'bye');
    if (open) return;
    t.status = 'finished';
    if (!t.champion) {
      const fin = t.matches.find((x) => x.kind === 'main' && x.round === t.rounds);
      t.champion = fin ? fin.winner : 0;
    }
  }

  function myMatch(ctx, socket, matchId) {
    const t = tournamentOf(ctx, me(socket));
    if (!t || t.status !== 'running') return {};
    const m = t.matches.find((x) => x.id === Number(matchId));
    return { t, m };
  }

  function creatorOnly(ctx, socket, status) {
    const t = tournamentOf(ctx, me(socket));
    if (!t || t.creator !== me(socket)) {
      socket.emit('Notification.popUp', 'Only the tournament\'s creator can do that');
      return undefined;
    }
    if (status && t.status !== status) {
      socket.emit('Notification.popUp', 'The tournament is no longer open');
      return undefined;
    }
    return t;
  }

  // --- the room of a game ------------------------------------------------------------------------------------------

  // "Room.ready" {} from either side of a game's room.
  function roomReady(ctx, socket, room) {
    const nsp = socket.nsp;
    const t = store(ctx).byId.get(room.tournamentId);
    const m = t && t.matches.find((x) => x.id === room.match);
    if (!m) return;
    room.ready.add(me(socket));
    const other = socketOf(nsp, me(socket) === room.host ? room.guest : room.host);
    if (other) other.emit('Tournament.opponentReady', {});
    if (room.ready.has(room.host) && room.ready.has(room.guest)) play(ctx, nsp, t, m, room);
  }

  // A player who leaves a game's room loses the game.
  function roomLeft(ctx, socket, room) {
    const nsp = socket.nsp;
    const t = store(ctx).byId.get(room.tournamentId);
    const m = t && t.matches.find((x) => x.id === room.match);
    socket.data.room = undefined;
    const otherId = me(socket) === room.host ? room.guest : room.host;
    const other = socketOf(nsp, otherId);
    if (other && other.data.room === room.id) {
      other.data.room = undefined;
      other.emit('Room.kicked');
    }
    closeRoom(ctx, room);
    if (!m) return;
    clearTimeout(m.timer);
    m.room = undefined;
    gameWon(ctx, nsp, t, m, otherId, 'left', 0);
  }

  const events = {
    'Tournament.state'(socket, payload, ack, ctx) {
      if (socket.data.auth) sendState(ctx, socket.nsp, me(socket));
    },
    'Tournament.create'(socket, p, ack, ctx) {
      if (!socket.data.auth || !p || typeof p !== 'object') return;
      const refuse = (text) => socket.emit('Notification.popUp', text);
      if (tournamentOf(ctx, me(socket))) return refuse('You are already in a tournament');
      const name = typeof p.name === 'string' ? p.name : '';
      if (name.trim().length < 3 || name.length > 32) return refuse('A tournament name has 3 to 32 characters');
      const size = Number(p.size);
      if (!SIZES.includes(size)) return refuse('A bracket has 8, 16, 32 or 64 players');
      const startsAt = parseTime(p.starts_at);
      if (startsAt === undefined) return refuse('That start time cannot be read');
      const bo = [1, 3, 5].includes(Number(p.match_bo)) ? Number(p.match_bo) : 3;
      const longer = [0, 3, 5, 7].includes(Number(p.longer_bo)) ? Number(p.longer_bo) : 0;
      const from = ['qf', 'sf', 'final'].includes(p.longer_from) ? p.longer_from : 'sf';
      const third = [0, 3, 5].includes(Number(p.third_bo)) ? Number(p.third_bo) : 0;
      const s = store(ctx);
      const t = { id: s.next++, code: newCode(ctx), name, creator: me(socket), status: 'open', startsAt,
        rules: { matchBo: bo, longerBo: longer, longerFrom: from, thirdBo: third }, max: size, rounds: roundsOf(size),
        players: [], matches: [], champion: 0, prizes: settings(ctx).prizes };
      s.byId.set(t.id, t);
      s.member.set(t.creator, t.id);
      const wait = Math.max(0, startsAt - Date.now());
      // Timers hold at most about 24.8 days; a later start waits for the creator.
      if (wait < 2 ** 31 - 1) t.startTimer = setTimeout(() => start(ctx, socket.nsp, t), wait);
      push(ctx, socket.nsp, t);
    },
    'Tournament.join'(socket, p, ack, ctx) {
      if (!socket.data.auth || !p || typeof p.code !== 'string') return;
      const refuse = (text) => socket.emit('Notification.popUp', text);
      const code = p.code.toUpperCase().slice(0, 6);
      const t = [...store(ctx).byId.values()].find((x) => x.code === code);
      if (!t) return refuse('There is no tournament with that code');
      const mine = tournamentOf(ctx, me(socket));
      if (mine && mine !== t) return refuse('You are already in a tournament');
      if (t.players.includes(me(socket))) return sendState(ctx, socket.nsp, me(socket));
      if (t.status !== 'open') return refuse('That tournament has already started');
      if (t.players.length >= t.max) return refuse('That tournament is full');
      join(ctx, t, me(socket));
      push(ctx, socket.nsp, t);
    },
    'Tournament.invite'(socket, p, ack, ctx) {
      if (!socket.data.auth || !p) return;
      const t = creatorOnly(ctx, socket, 'open');
      if (!t) return;
      let id;
      if (typeof p.character_id === 'string' && /^\d+$/.test(p.character_id)) id = Number(p.character_id);
      else if (typeof p.query === 'string') {
        const q = p.query.trim().toLowerCase();
        for (const s of socket.nsp.sockets.values())
          if (s.data.auth && fighter(ctx, me(s)).name.toLowerCase() === q) id = me(s);
      }
      if (!id) return socket.emit('Notification.popUp', 'No player has that ID or name');
      const theirs = tournamentOf(ctx, id);
      if (theirs && theirs !== t) return socket.emit('Notification.popUp', 'That player is in another tournament');
      if (t.players.includes(id)) return socket.emit('Notification.flash', 'That player is already in');
      if (t.players.length >= t.max) return socket.emit('Notification.popUp', 'The tournament is full');
      join(ctx, t, id);
      const target = socketOf(socket.nsp, id);
      if (target && id !== me(socket))
        target.emit('Tournament.added', { name: t.name, by: { name: fighter(ctx, me(socket)).name } });
      push(ctx, socket.nsp, t);
    },
    'Tournament.kick'(socket, p, ack, ctx) {
      if (!socket.data.auth || !p) return;
      const t = creatorOnly(ctx, socket, 'open');
      const id = Number(p.character_id);
      if (!t || !t.players.includes(id)) return;
      drop(ctx, t, id);
      const s = socketOf(socket.nsp, id);
      if (s) s.emit('Tournament.state', id === t.creator ? record(ctx, socket.nsp, t, id)
        : noTournament(ctx, { removed: t.name }));
      push(ctx, socket.nsp, t);
    },
    'Tournament.startNow'(socket, p, ack, ctx) {
      if (!socket.data.auth) return;
      const t = creatorOnly(ctx, socket, 'open');
      if (!t) return;
      if (t.players.length < 2) return socket.emit('Notification.popUp', 'A tournament needs at least 2 players');
      start(ctx, socket.nsp, t);
    },
    'Tournament.cancel'(socket, p, ack, ctx) {
      if (!socket.data.auth) return;
      const t = creatorOnly(ctx, socket);
      if (!t || t.status === 'finished') return;
      end(ctx, socket.nsp, t, { cancelled: t.name, note: 'cancelled by its creator' });
    },
    'Tournament.leave'(socket, p, ack, ctx) {
      if (!socket.data.auth) return;
      const t = tournamentOf(ctx, me(socket));
      if (!t || t.status !== 'finished') return;
      store(ctx).member.delete(me(socket));
      if (members(t).every((id) => store(ctx).member.get(id) !== t.id)) store(ctx).byId.delete(t.id);
      sendState(ctx, socket.nsp, me(socket));
    },
    'Tournament.ready'(socket, p, ack, ctx) {
      if (!socket.data.auth || !p) return;
      const { t, m } = myMatch(ctx, socket, p.match_id);
      if (!m || !m.readyCheck || (m.a !== me(socket) && m.b !== me(socket))) return;
      if (m.a === me(socket)) m.readyA = true;
      else m.readyB = true;
      if (m.readyA && m.readyB) openRoom(ctx, socket.nsp, t, m);
      else push(ctx, socket.nsp, t);
    },
    'Tournament.rejoin'(socket, p, ack, ctx) {
      if (!socket.data.auth || !p) return;
      const { m } = myMatch(ctx, socket, p.match_id);
      if (!m || m.status !== 'ready' || !m.room || (m.a !== me(socket) && m.b !== me(socket))) return;
      const room = rooms(ctx).byId.get(m.room);
      if (!room) return;
      socket.data.room = room.id;
      const base = { room_id: room.id, password: null, mode: room.mode, allow_scrolls: false, allow_spectators: true,
        custom: false, stage: room.stage, tournament: room.tournament };
      if (room.host === me(socket)) socket.emit('Room.created', { host: true, ...base });
      else socket.emit('Room.joinedAsEnemy', { host: false, enemy_id: room.host, ...base });
    },
    'Tournament.watch'(socket, p, ack, ctx) {
      if (!socket.data.auth || !p) return;
      const t = tournamentOf(ctx, me(socket));
      const m = t && t.creator === me(socket) && t.matches.find((x) => x.id === Number(p.match_id));
      if (!m || m.status !== 'live' || !m.battle) return socket.emit('Notification.flash', 'That match is not live');
      const battle = m.battle;
      socket.data.watching = battle.id;
      socket.emit('Battle.started', { battleId: battle.id, hostId: battle.host, enemyId: battle.enemy,
        background: battle.stage, spectator: true });
    },
  };

  return { events, roomReady, roomLeft };
};
