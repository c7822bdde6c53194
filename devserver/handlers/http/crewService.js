// The crew web service of the local server: the season, the login, the crews and their members of
// fixtures/crews.json, kept for the run. A character signs in with its game session ("/crew/auth/login" with the
// character id and the session key that the AMF login gave); its bearer token then names it on every call. A call
// without such a token is the echo's (serviceEcho.js), which the client's own tests read; the season is answered to
// anyone, on top of the echo.
//
// Refusals are replies holding `errorMessage` and `code` (404: in no crew; 402: a refill the player cannot pay
// for), sent with status 200. Prices that the service decides: a stamina refill one golden stamina roll
// (material_941) while the player holds one, else 10 tokens; a maximum-stamina upgrade 500 tokens (below 200); a
// building level the `price` of game data "crew" at that level, in crew gold for levels 1 and 2 and in crew tokens
// for level 3.
'use strict';
const donation = require('../../lib/donation');
const inventory = require('../../lib/inventory');
const crewWar = require('./crewWar');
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
      // Join requests: {char_id, crew_id, name, level}.
      requests: (seed.requests || []).map((r) => ({ ...r })),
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

// The member record with the member's war role (crewWar.js).
function memberRecord(ctx, state, member) {
  const { char_id, stamina, max_stamina, merit } = member;
  return { char_id, stamina, max_stamina, merit, ...crewWar.memberFields(ctx, state, char_id) };
}

function player(state, signed) {
  const member = state.members.get(String(signed.charId));
  const crew = member ? state.crews.get(String(member.crew_id)) : undefined;
  return { ...signed, member, crew };
}

const notMember = () => refuse('You are not a member of any crew.', 404);

function crewData(ctx, state, p) {
  if (!p.member || !p.crew) return notMember();
  return { crew: crewRecord(state, p.crew), char: memberRecord(ctx, state, p.member) };
}

function stamina(ctx, state, p) {
  if (!p.member) return notMember();
  return { char: memberRecord(ctx, state, p.member),
    season: { timestamp: state.season.timestamp, phase: state.season.phase } };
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
  if (tokensOf(p.account) < REFILL_TOKENS) return refuse('You do not have enough tokens.', 402);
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

// --- the crew hall -------------------------------------------------------------------------------------------------
// Leaders (the master and the elder) answer join requests, invite, kick and save the announcement; the master hands
// the crew on, makes the elder, renames the crew (its tokens pay the season's rename cost) and buys member slots (ten
// more, up to 40, for the new limit x 10 crew tokens). A leave of the master disbands the crew. Each entry of the
// history stands behind a "<br />", the newest last.
const MOST_MEMBERS = 40;

const isMaster = (p) => String(p.charId) === String(p.crew.master_id);
const isLeader = (p) => isMaster(p) || String(p.charId) === String(p.crew.elder_id);

function hallRefusal(p, masterOnly) {
  if (!p.member || !p.crew) return notMember();
  if (masterOnly ? !isMaster(p) : !isLeader(p))
    return refuse(masterOnly ? 'Only the crew master may do this.' : 'Only the crew master and the elder may do this.', 403);
  return null;
}

function membersOf(state, crewId) {
  return [...state.members.values()].filter((m) => String(m.crew_id) === String(crewId));
}

function logEntry(crew, text) {
  (crew.history = crew.history || []).push(text);
}

function hallMembers(state, p) {
  if (!p.member) return notMember();
  return {
    members: membersOf(state, p.crew.id).map((m) => ({ char_id: m.char_id, name: m.name, stamina: m.stamina,
      damage: m.damage || 0, boss_kill: m.boss_kill || 0, gold_donated: m.gold_donated || 0,
      token_donated: m.token_donated || 0 })),
  };
}

function crewMember(state, p, charId) {
  const target = state.members.get(String(charId));
  return target && String(target.crew_id) === String(p.crew.id) ? target : undefined;
}

function kick(state, p, charId) {
  const refused = hallRefusal(p, false);
  if (refused) return refused;
  const target = crewMember(state, p, charId);
  if (!target) return refuse('This character is not in your crew.');
  if (String(charId) === String(p.charId) || String(charId) === String(p.crew.master_id))
    return refuse('This member cannot be kicked.');
  state.members.delete(String(charId));
  if (String(p.crew.elder_id) === String(charId)) Object.assign(p.crew, { elder_id: 0, elder_name: null });
  logEntry(p.crew, `${target.name} was kicked from the crew.`);
  return { status: 'ok' };
}

function switchMaster(state, p, charId) {
  const refused = hallRefusal(p, true);
  if (refused) return refused;
  const target = crewMember(state, p, charId);
  if (!target || String(charId) === String(p.charId)) return refuse('This character is not another member of your crew.');
  if (String(p.crew.elder_id) === String(charId)) Object.assign(p.crew, { elder_id: 0, elder_name: null });
  Object.assign(p.crew, { master_id: target.char_id, master_name: target.name });
  logEntry(p.crew, `${target.name} became the crew master.`);
  return { status: 'ok' };
}

function promoteElder(state, p, charId) {
  const refused = hallRefusal(p, true);
  if (refused) return refused;
  const target = crewMember(state, p, charId);
  if (!target || String(charId) === String(p.charId)) return refuse('This character is not another member of your crew.');
  Object.assign(p.crew, { elder_id: target.char_id, elder_name: target.name });
  logEntry(p.crew, `${target.name} became the elder.`);
  return { status: 'ok' };
}

function increaseMaxMembers(state, p) {
  const refused = hallRefusal(p, true);
  if (refused) return refused;
  const current = Number(p.crew.max_members || 0);
  if (current >= MOST_MEMBERS) return refuse('Your crew has the most member slots already.');
  const next = Math.min(current + 10, MOST_MEMBERS);
  if (Number(p.crew.tokens || 0) < next * 10) return refuse('The crew does not have enough tokens.');
  p.crew.tokens = Number(p.crew.tokens) - next * 10;
  p.crew.max_members = next;
  return { max_members: next };
}

// A rename is answered with an empty body.
function rename(state, p, body) {
  const refused = hallRefusal(p, true);
  if (refused) return refused;
  const name = String(body.name ?? '').trim();
  if (name.length < 3 || name.length > 20) return refuse('A crew name has 3 to 20 characters.');
  for (const crew of state.crews.values())
    if (crew !== p.crew && crew.name.toLowerCase() === name.toLowerCase()) return refuse('This crew name is already taken.');
  const cost = Number(state.season.rename_cost ?? 3000);
  if (Number(p.crew.tokens || 0) < cost) return refuse('The crew does not have enough tokens.');
  p.crew.tokens = Number(p.crew.tokens) - cost;
  p.crew.name = name;
  return '';
}

function announce(state, p, body) {
  const refused = hallRefusal(p, false);
  if (refused) return refused;
  p.crew.announcement = String(body.announcement ?? '');
  return { status: 'ok' };
}

function quit(state, p) {
  if (!p.member) return notMember();
  if (isMaster(p)) {
    for (const m of membersOf(state, p.crew.id)) state.members.delete(String(m.char_id));
    state.crews.delete(String(p.crew.id));
    state.requests = (state.requests || []).filter((r) => String(r.crew_id) !== String(p.crew.id));
    return { status: 'ok' };
  }
  state.members.delete(String(p.charId));
  if (String(p.crew.elder_id) === String(p.charId)) Object.assign(p.crew, { elder_id: 0, elder_name: null });
  logEntry(p.crew, `${p.member.name} left the crew.`);
  return { status: 'ok' };
}

function history(state, p) {
  if (!p.member) return notMember();
  return { histories: (p.crew.history || []).map((entry) => `<br />${entry}`).join('') };
}

function invite(state, p, charId) {
  const refused = hallRefusal(p, false);
  if (refused) return refused;
  if (!/^[0-9]+$/.test(charId)) return refuse('No character has this id.', 404);
  if (state.members.has(String(charId))) return refuse('This character is in a crew already.');
  const invitations = (p.crew.invitations = p.crew.invitations || []);
  if (invitations.includes(Number(charId))) return refuse('This character has been invited already.');
  invitations.push(Number(charId));
  return { status: 'ok' };
}

function requestsOf(state, crewId) {
  return (state.requests || []).filter((r) => String(r.crew_id) === String(crewId));
}

function memberRequests(state, p) {
  const refused = hallRefusal(p, false);
  if (refused) return refused;
  return { requests: requestsOf(state, p.crew.id).map(({ char_id, name, level }) => ({ char_id, name, level })) };
}

function answerRequest(state, p, charId, accept) {
  const refused = hallRefusal(p, false);
  if (refused) return refused;
  const request = requestsOf(state, p.crew.id).find((r) => String(r.char_id) === String(charId));
  if (!request) return refuse('There is no such request.');
  if (accept) {
    if (state.members.has(String(charId))) return refuse('This character is in a crew already.');
    if (membersOf(state, p.crew.id).length >= Number(p.crew.max_members)) return refuse('Your crew is full.');
    state.members.set(String(charId), { char_id: request.char_id, crew_id: p.crew.id, name: request.name,
      level: request.level, stamina: 100, max_stamina: 100, merit: 0 });
    logEntry(p.crew, `${request.name} joined the crew.`);
    state.requests = state.requests.filter((r) => String(r.char_id) !== String(charId));
  } else {
    state.requests = state.requests.filter((r) => r !== request);
  }
  return { result: 'ok' };
}

function rejectAll(state, p) {
  const refused = hallRefusal(p, false);
  if (refused) return refused;
  state.requests = (state.requests || []).filter((r) => String(r.crew_id) !== String(p.crew.id));
  return { result: 'ok' };
}

// A donation to the crew's treasury (lib/donation.js); the answer is the player's balance after it.
function donate(state, p, amountText, currency) {
  if (!p.member) return notMember();
  const { refused, balance } = donation.donate(p, p.crew, amountText, currency, refuse);
  if (refused) return refused;
  return currency === 'golds' ? { g: balance } : { t: balance };
}

// --- founding and joining -------------------------------------------------------------------------------------------
// The crews taking requests are the listed ones with a free slot, in the order of their ranking; a search by id finds
// any crew, unlisted or full ones too. Founding costs the season's create_cost in tokens.
function listEntry(state, crew) {
  const r = crewRecord(state, crew);
  return { id: r.id, name: r.name, members: r.members, max_members: r.max_members };
}

function availableCrews(state, p) {
  const open = [...state.crews.values()].filter((c) => !c.unlisted && crewRecord(state, c).members < Number(c.max_members));
  open.sort((a, b) => Number(a.ranking || 999) - Number(b.ranking || 999));
  if (p.member) return { crews: open.filter((c) => String(c.id) !== String(p.member.crew_id)).map((c) => listEntry(state, c)) };
  return { crews: open.map((c) => listEntry(state, c)) };
}

function searchCrews(state, id) {
  const crew = /^[0-9]+$/.test(id) ? state.crews.get(String(Number(id))) : undefined;
  return { crews: crew ? [listEntry(state, crew)] : [] };
}

function sendRequest(state, p, crewId) {
  if (p.member) return refuse('You are already a member of a crew.');
  const crew = state.crews.get(String(crewId));
  if (!crew) return refuse('No crew is found with this ID.', 404);
  if ((state.requests || []).some((r) => String(r.char_id) === String(p.charId) && String(r.crew_id) === String(crew.id)))
    return refuse('You have already sent a request to this crew.');
  const s = p.character.summary;
  state.requests.push({ char_id: p.charId, crew_id: crew.id, name: s.character_name, level: s.character_level });
  return { data: { result: `Your request has been sent to ${crew.name}.` } };
}

function createCrew(state, p, body) {
  if (p.member) return refuse('You are already a member of a crew.');
  const name = String(body.name ?? '').trim();
  if (name.length < 3 || name.length > 20) return refuse('A crew name has 3 to 20 characters.');
  for (const crew of state.crews.values())
    if (crew.name.toLowerCase() === name.toLowerCase()) return refuse('This crew name is already taken.');
  const cost = Number(state.season.create_cost ?? 400);
  if (tokensOf(p.account) < cost) return refuse('You do not have enough tokens.');
  p.account.tokens = tokensOf(p.account) - cost;
  const id = Math.max(...[...state.crews.keys()].map(Number), 300) + 1;
  const s = p.character.summary;
  state.crews.set(String(id), { id, name, ranking: state.crews.size + 1, max_members: 20, golds: 0, tokens: 0,
    master_id: p.charId, master_name: s.character_name, elder_id: 0, elder_name: null, kushi_dango: 0, tea_house: 0,
    bath_house: 0, training_centre: 0, announcement: '', history: [`${s.character_name} founded ${name}.`] });
  state.members.set(String(p.charId), { char_id: p.charId, crew_id: id, name: s.character_name,
    level: s.character_level, stamina: 100, max_stamina: 100, merit: 0, minigame_energy: 0 });
  return { status: 'ok' };
}

// The calls of a player on the way in: the answer, or undefined for another path.
function serveJoining(state, p, path, body) {
  let m;
  if (path === '/request/available') return availableCrews(state, p);
  if ((m = /^\/request\/available\/([^/]+)$/.exec(path))) return searchCrews(state, decodeURIComponent(m[1]));
  if ((m = /^\/player\/request\/([^/]+)$/.exec(path))) return sendRequest(state, p, decodeURIComponent(m[1]));
  if (path === '/create') return createCrew(state, p, body);
  return undefined;
}

// The hall's calls: the answer, or undefined for a path that is not the hall's.
function serveHall(state, p, path, body) {
  let m;
  const id = (i) => decodeURIComponent(m[i]);
  if (path === '/player/crew/members') return hallMembers(state, p);
  if ((m = /^\/player\/kick\/([^/]+)$/.exec(path))) return kick(state, p, id(1));
  if ((m = /^\/player\/switch-master\/([^/]+)$/.exec(path))) return switchMaster(state, p, id(1));
  if ((m = /^\/player\/promote-elder\/([^/]+)$/.exec(path))) return promoteElder(state, p, id(1));
  if (path === '/upgrade/max-members') return increaseMaxMembers(state, p);
  if (path === '/rename') return rename(state, p, body);
  if (path === '/announcements') return announce(state, p, body);
  if (path === '/player/quit') return quit(state, p);
  if (path === '/history') return history(state, p);
  if (path === '/request/all') return memberRequests(state, p);
  if (path === '/request/all/reject') return rejectAll(state, p);
  if ((m = /^\/request\/([^/]+)\/invite$/.exec(path))) return invite(state, p, id(1));
  if ((m = /^\/request\/([^/]+)\/(accept|reject)$/.exec(path))) return answerRequest(state, p, id(1), m[2] === 'accept');
  if ((m = /^\/player\/donate\/([^/]+)\/(golds|tokens)$/.exec(path))) return donate(state, p, id(1), m[2]);
  return undefined;
}

function serve(ctx, state, p, path, body) {
  let m;
  if (path === '/player/crew') return crewData(ctx, state, p);
  if (path === '/player/stamina') return stamina(ctx, state, p);
  if (path === '/player/stamina/refill') return refill(ctx, state, p);
  if (path === '/player/stamina/upgrade-max') return upgradeMax(state, p);
  if ((m = /^\/upgrade\/building\/([^/]+)$/.exec(path))) return upgradeBuilding(state, p, decodeURIComponent(m[1]));
  if (path === '/player/minigame') return p.member ? { energy: Number(p.member.minigame_energy || 0) } : notMember();
  if (path === '/season/pool') return { t: state.pool };
  const hall = serveHall(state, p, path, body);
  if (hall !== undefined) return hall;
  const war = crewWar.serve(ctx, state, p, path, body);
  if (war !== undefined) return war;
  const joining = serveJoining(state, p, path, body);
  if (joining !== undefined) return joining;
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
