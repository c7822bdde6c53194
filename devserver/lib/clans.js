// The clans of the local server (fixtures/clans.json, kept for the run): the state the clan service
// (handlers/http/clanService.js) serves, and what other parts of the server read of it: the clan of a character's
// record, the live board of the clan leaderboard channel and the service's calls for tests.
'use strict';

// The service's state, made once per run from the fixture.
function clanState(ctx) {
  if (!ctx.state.clans) {
    const seed = ctx.readFixture('clans.json') || {};
    ctx.state.clans = {
      season: seed.season || {},
      clans: new Map((seed.clans || []).map((c) => [String(c.id), { ...c }])),
      members: new Map((seed.members || []).map((m) => [String(m.char_id), { ...m }])),
      tokens: new Map(),
      // Join requests: {char_id, clan_id, name, level, emblem, element_1..3}; the fixture's first.
      requests: (seed.requests || []).map((r) => ({ ...r })),
      invitations: [],
      received: [],
      nextClanId: 600,
      // The winners of past seasons, newest first, as the wall of fame shows them.
      histories: (seed.histories || []).map((h) => ({ ...h })),
      // Manual attacks started and not yet finished, by battle code.
      battles: new Map(),
      codes: new Set(),
      // Reputation changes of clan battles: {clanId, amount, at} (milliseconds).
      gains: [],
    };
  }
  return ctx.state.clans;
}

// The clan part of a character's record as the game server hands it out when the character is chosen: the clan's id,
// name and logo and whether the character wears the logo; null for a character in no clan.
function characterClan(ctx, charId) {
  const state = clanState(ctx);
  const member = state.members.get(String(charId));
  const clan = member ? state.clans.get(String(member.clan_id)) : undefined;
  if (!clan) return null;
  return { id: clan.id, name: clan.name, banner: clan.banner ?? null, show_logo: member.show_logo !== false };
}

// The live board (channels/clan-leaderboard.js): the 15 leading clans by reputation, and each clan's gains of the
// last minute (rpm) and of the last 15 minutes (rp15m).
const BOARD_ROWS = 15;
function clanBoard(ctx) {
  const state = clanState(ctx);
  const clans = [...state.clans.values()].filter((c) => !c.unlisted)
    .sort((a, b) => Number(b.reputation) - Number(a.reputation)).slice(0, BOARD_ROWS)
    .map((c) => ({ id: c.id, name: c.name, reputation: Number(c.reputation) }));
  const now = Date.now();
  const rpm = {};
  const rp15m = {};
  for (const g of state.gains) {
    if (now - g.at <= 60000) rpm[g.clanId] = (rpm[g.clanId] || 0) + g.amount;
    if (now - g.at <= 900000) rp15m[g.clanId] = (rp15m[g.clanId] || 0) + g.amount;
  }
  return { clans, rpm, rp15m };
}

// What the service carried out for signed-in players (char_id, path, body, answer), for tests ("DevServer.clanCalls").
function receivedCalls(ctx) {
  return clanState(ctx).received;
}

module.exports = { clanState, characterClan, clanBoard, receivedCalls };
