// The crew web service of the local server: the season, the login, the crews and their members of
// fixtures/crews.json, kept for the run. A character signs in with its game session ("/crew/auth/login" with the
// character id and the session key that the AMF login gave); its bearer token then names it on every call. A call
// without such a token is the echo's (serviceEcho.js), which the client's own tests read; the season is answered to
// anyone, on top of the echo.
//
// Refusals are replies holding `errorMessage` and `code` (404: in no crew), sent with status 200. Prices that the
// service decides: a stamina refill one golden stamina roll (material_941) while the player holds one, else 10
// tokens; a maximum-stamina upgrade 500 tokens (below 200); a building level the `price` of game data "crew" at that
// level, in crew gold for levels 1 and 2 and in crew tokens for level 3.
'use strict';
const inventory = require('../../lib/inventory');
const { webService } = require('../../lib/webService');

const GOLDEN_ROLL = 'material_941';
const REFILL = 50;
const REFILL_TOKENS = 10;
const MAX_STEP = 50;
const MAX_PRICE = 500;
const MAX_CAP = 200;
// The buildings by upgrade id: the crew record's field and the price of each level (index = the level reached).
const BUILDINGS = {
  kushi_dango: { field: 'kushi_dango', price: [0, 500000, 1000000, 3000] },
  tea_house: { field: 'tea_house', price: [0, 500000, 1000000, 3000] },
  bath_house: { field: 'bath_house', price: [0, 500000, 1000000, 3000] },
  training_centre: { field: 'training_centre', price: [0, 500000, 1000000, 3000] },
};

function crewState(ctx) {
  if (!ctx.state.crews) {
    const seed = ctx.readFixture('crews.json') || {};
    ctx.state.crews = {
      season: seed.season || {},
      pool: Number(seed.pool || 0),
      crews: new Map((seed.crews || []).map((c) => [String(c.id), { ...c }])),
      members: new Map((seed.members || []).map((m) => [String(m.char_id), { ...m }])),
      tokens: new Map(),
      received: [],
    };
  }
  return ctx.state.crews;
}

const refuse = (errorMessage, code) => (code ? { errorMessage, code } : { errorMessage });
const tokensOf = (account) => Number(account.tokens || 0);

function crewRecord(state, crew) {
  let members = 0;
  for (const m of state.members.values()) if (String(m.crew_id) === String(crew.id)) members += 1;
  return { ...crew, members };
}

function memberRecord(member) {
  const { char_id, stamina, max_stamina, merit } = member;
  return { char_id, stamina, max_stamina, merit };
}

function player(state, signed) {
  const member = state.members.get(String(signed.charId));
  const crew = member ? state.crews.get(String(member.crew_id)) : undefined;
  return { ...signed, member, crew };
}

const notMember = () => refuse('You are not a member of any crew.', 404);

function crewData(state, p) {
  if (!p.member || !p.crew) return notMember();
  return { crew: crewRecord(state, p.crew), char: memberRecord(p.member) };
}

function stamina(state, p) {
  if (!p.member) return notMember();
  return { char: memberRecord(p.member), season: { timestamp: state.season.timestamp, phase: state.season.phase } };
}

// The service chooses the currency: a golden roll while the player holds one, else tokens.
function refill(ctx, state, p) {
  if (!p.member) return notMember();
  if (p.member.stamina >= p.member.max_stamina)
    return { status: 'ok', data: { currency_type: 0, currency_used: 0, currency_remaining: 0, restored_stamina: 0 } };
  const restored = Math.min(REFILL, p.member.max_stamina - p.member.stamina);
  const rolls = inventory.count(ctx, p.character, GOLDEN_ROLL);
  if (rolls > 0) {
    inventory.remove(ctx, p.character, GOLDEN_ROLL, 1);
    p.member.stamina += restored;
    return { status: 'ok', data: { currency_type: 2, currency_used: 1, currency_remaining: rolls - 1,
      restored_stamina: restored } };
  }
  if (tokensOf(p.account) < REFILL_TOKENS) return refuse('You do not have enough tokens.');
  p.account.tokens = tokensOf(p.account) - REFILL_TOKENS;
  p.member.stamina += restored;
  return { status: 'ok', data: { currency_type: 1, currency_used: REFILL_TOKENS, currency_remaining: p.account.tokens,
    restored_stamina: restored } };
}

function upgradeMax(state, p) {
  if (!p.member) return notMember();
  if (p.member.max_stamina >= MAX_CAP) return refuse('Your max stamina is already at its limit.');
  if (tokensOf(p.account) < MAX_PRICE) return refuse('You do not have enough tokens.');
  p.account.tokens = tokensOf(p.account) - MAX_PRICE;
  p.member.max_stamina += MAX_STEP;
  return { status: 'ok' };
}

function upgradeBuilding(state, p, id) {
  if (!p.member) return notMember();
  const building = BUILDINGS[id];
  if (!building) return refuse('No such building.');
  const charId = String(p.charId);
  if (charId !== String(p.crew.master_id) && charId !== String(p.crew.elder_id))
    return refuse('Only the crew master and the elder can upgrade buildings.', 403);
  const level = Number(p.crew[building.field] || 0);
  if (level >= 3) return refuse('This building is already at its highest level.');
  const price = building.price[level + 1];
  const purse = level + 1 < 3 ? 'golds' : 'tokens';
  if (Number(p.crew[purse] || 0) < price)
    return refuse(purse === 'golds' ? 'The crew does not have enough gold.' : 'The crew does not have enough tokens.');
  p.crew[purse] = Number(p.crew[purse]) - price;
  p.crew[building.field] = level + 1;
  return { status: 'ok' };
}

function serve(ctx, state, p, path) {
  let m;
  if (path === '/player/crew') return crewData(state, p);
  if (path === '/player/stamina') return stamina(state, p);
  if (path === '/player/stamina/refill') return refill(ctx, state, p);
  if (path === '/player/stamina/upgrade-max') return upgradeMax(state, p);
  if ((m = /^\/upgrade\/building\/([^/]+)$/.exec(path))) return upgradeBuilding(state, p, decodeURIComponent(m[1]));
  if (path === '/player/minigame') return p.member ? { energy: Number(p.member.minigame_energy || 0) } : notMember();
  if (path === '/season/pool') return { t: state.pool };
  return refuse(`No such crew operation: ${path}`, 404);
}

const crewService = webService('crew', { stateOf: crewState, playerOf: player, serve });

// What the service carried out for signed-in players (char_id, path, body, answer), for tests ("DevServer.crewCalls").
function receivedCalls(ctx) {
  return crewState(ctx).received;
}

module.exports = {
  crewService,
  receivedCalls,
  crewState,
  route: { method: '*', path: /^\/crew(\/.*)?$/, handler: crewService },
};
