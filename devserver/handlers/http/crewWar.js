// The crew war of the local server's crew service (crewService.js hands it the paths below "/battle"): the seven
// castles of fixtures/crew-war.json with their owners, walls and defenders, the members' war roles, the phase-two
// attack, the role switch and the wall recovery, kept for the run.
//
// Calls that start an attack or recover a wall carry `h`, the lower-case hex MD5 of the named values joined by "|"
// with the character id first; a wrong one is refused with code 400 and changes nothing. An attack costs 10 war
// stamina (refused with 402 below that) and takes 10 from the wall, or from the defenders once the wall is down; a
// castle that loses both passes to the attacker's crew. An attack on a castle of the own crew is refused with 406.
// A wall recovery restores 20 by the free claim (once, then "29:59" until the run ends), 50 for a vitality gourd,
// 100 for 50 tokens; the wall holds at most 100. Each "/recovery" reply hands out a fresh `n` that the next
// "/recover" digest must carry.
//
// Phase one: the attackers are the other members of the player's crew; a boss battle's start keeps its b, c and t
// and accepts the chosen crew mates of the player's own crew; its finish must name that battle, and counts a boss
// killed for the crew at the castle (120 merit, 300 damage). The castles' rankings and last season's owners are the
// fixture's. The minigame: a start spends one attempt and grants c and t; time costs 5 tokens and a heart 10 (the
// reply gives the balance); a finish with r 1 and its MD5 of c|t|r|n gives the fixture's rewards, r 0 none.
'use strict';
const crypto = require('crypto');

const ATTACK_COST = 10;
const ATTACK_DAMAGE = 10;
const ATTACK_MERIT = 25;
const FREE_CLAIM = 20;
const GOURD_LIFE = 50;
const TOKEN_LIFE = 100;
const TOKEN_PRICE = 50;
const NEXT_FREE = '29:59';
const BOSS_MERIT = 120;
const BOSS_DAMAGE = 300;
const PRICES = { 1: 5, 2: 10 };

const refuse = (errorMessage, code) => ({ errorMessage, code });
const digest = (values) => crypto.createHash('md5').update(values.map(String).join('|'), 'utf8').digest('hex');

function warState(ctx, state) {
  if (!state.war) {
    const seed = ctx.readFixture('crew-war.json') || {};
    state.war = {
      castles: (seed.castles || []).map((c) => ({ ...c })),
      notice: String(seed.notice || ''),
      defenders: JSON.parse(JSON.stringify(seed.defenders || {})),
      roles: new Map(Object.entries(seed.roles || {}).map(([id, r]) => [String(id), { ...r }])),
      gourds: new Map(Object.entries(seed.gourds || {}).map(([id, n]) => [String(id), Number(n)])),
      freeClaimed: new Set(),
      nonces: new Map(),
      nonce: 1000,
      ranks: JSON.parse(JSON.stringify(seed.ranks || {})),
      previous: seed.previous || null,
      minigameRewards: seed.minigame_rewards || [],
      battles: new Map(),
      games: new Map(),
    };
  }
  return state.war;
}

// The member's war role as the member record carries it: role (1 defender, 2 attacker) and the time text until
// which it cannot be switched ("" when it can).
function memberFields(ctx, state, charId) {
  const role = warState(ctx, state).roles.get(String(charId)) || { role: 2, role_limit_at: '' };
  return { role: Number(role.role || 2), role_limit_at: String(role.role_limit_at || '') };
}

const castleById = (war, id) => war.castles.find((c) => String(c.id) === String(id));
const ownCastle = (p, castle) => castle && p.crew && String(castle.owner_id) === String(p.crew.id);

function attack(war, p, body) {
  if (!p.member || !p.crew) return refuse('You are not a member of any crew.', 404);
  const { c, b, t, h } = body;
  if (h !== digest([p.charId, b, t, c])) return refuse('The request could not be verified.', 400);
  const castle = castleById(war, c);
  if (!castle) return refuse('No such castle.', 404);
  if (ownCastle(p, castle)) return refuse('The castle belongs to your crew.', 406);
  if (Number(p.member.stamina) < ATTACK_COST) return refuse('Not enough stamina.', 402);
  p.member.stamina = Number(p.member.stamina) - ATTACK_COST;
  p.member.merit = Number(p.member.merit || 0) + ATTACK_MERIT;
  const loser = castle.owner_name;
  if (castle.wall_hp > 0) castle.wall_hp = Math.max(0, castle.wall_hp - ATTACK_DAMAGE);
  else castle.defender_hp = Math.max(0, castle.defender_hp - ATTACK_DAMAGE);
  const taken = castle.wall_hp === 0 && castle.defender_hp === 0;
  if (taken) Object.assign(castle, { owner_id: p.crew.id, owner_name: p.crew.name, wall_hp: 100, defender_hp: 100 });
  return { b, w: taken ? p.crew.name : loser, l: taken ? loser : p.crew.name, d: ATTACK_DAMAGE, m: ATTACK_MERIT,
    s: p.member.stamina };
}

function switchRole(war, p, castle) {
  if (!p.member) return refuse('You are not a member of any crew.', 404);
  if (!castle) return refuse('No such castle.', 404);
  const role = war.roles.get(String(p.charId)) || { role: 2, role_limit_at: '' };
  if (role.role_limit_at) return refuse(`Your role is locked until ${role.role_limit_at}.`, 423);
  war.roles.set(String(p.charId), { role: Number(role.role) === 1 ? 2 : 1, role_limit_at: '00:30:00' });
  return 'ok';
}

function recoveryData(war, p, castle) {
  if (!p.member) return refuse('You are not a member of any crew.', 404);
  if (!ownCastle(p, castle)) return refuse('Only the crew that holds the castle can recover its wall.', 403);
  war.nonce += 1;
  war.nonces.set(String(p.charId), war.nonce);
  return { a: FREE_CLAIM, f: war.freeClaimed.has(String(p.charId)) ? NEXT_FREE : '',
    g: war.gourds.get(String(p.charId)) || 0, t: Number(p.account.tokens || 0), n: war.nonce };
}

function recover(war, p, castle, body) {
  if (!p.member) return refuse('You are not a member of any crew.', 404);
  if (!ownCastle(p, castle)) return refuse('Only the crew that holds the castle can recover its wall.', 403);
  const { r, t, h } = body;
  const n = war.nonces.get(String(p.charId));
  if (n === undefined || h !== digest([p.charId, r, t, n])) return refuse('The request could not be verified.', 400);
  war.nonces.delete(String(p.charId));
  const id = String(p.charId);
  let restored;
  if (Number(r) === 1) {
    if (war.freeClaimed.has(id)) return refuse(`The free claim is ready again in ${NEXT_FREE}.`, 425);
    war.freeClaimed.add(id);
    restored = FREE_CLAIM;
  } else if (Number(r) === 2) {
    const gourds = war.gourds.get(id) || 0;
    if (gourds < 1) return refuse('You have no vitality gourd.', 402);
    war.gourds.set(id, gourds - 1);
    restored = GOURD_LIFE;
  } else if (Number(r) === 3) {
    if (Number(p.account.tokens || 0) < TOKEN_PRICE) return refuse('You do not have enough tokens.', 402);
    p.account.tokens = Number(p.account.tokens) - TOKEN_PRICE;
    restored = TOKEN_LIFE;
  } else {
    return refuse('No such recovery.', 400);
  }
  castle.wall_hp = Math.min(100, Number(castle.wall_hp) + restored);
  return { a: restored, w: castle.wall_hp };
}

function attackers(state, p) {
  if (!p.member) return refuse('You are not a member of any crew.', 404);
  const members = [];
  for (const m of state.members.values())
    if (String(m.crew_id) === String(p.member.crew_id) && String(m.char_id) !== String(p.charId))
      members.push({ char_id: m.char_id, name: m.name, level: m.level, stamina: m.stamina });
  return { members };
}

function startBoss(war, state, p, body) {
  if (!p.member || !p.crew) return refuse('You are not a member of any crew.', 404);
  const { b, c, t, f, e, h } = body;
  if (h !== digest([p.charId, b, t, c, e])) return refuse('The request could not be verified.', 400);
  const mates = (Array.isArray(f) ? f : []).filter((id) => {
    const m = state.members.get(String(id));
    return m && String(m.crew_id) === String(p.member.crew_id) && String(id) !== String(p.charId);
  });
  war.battles.set(String(p.charId), { b, c, t });
  return { b, c, t, f: mates };
}

function finishBoss(war, p, body) {
  if (!p.member || !p.crew) return refuse('You are not a member of any crew.', 404);
  const { b, c, t, s, h } = body;
  const battle = war.battles.get(String(p.charId));
  if (!battle || battle.b !== b || battle.c !== c || battle.t !== t) return refuse('No such battle.', 404);
  if (h !== digest([p.charId, b, t, c, s])) return refuse('The request could not be verified.', 400);
  war.battles.delete(String(p.charId));
  p.member.merit = Number(p.member.merit || 0) + BOSS_MERIT;
  const list = war.ranks[String(c)] || (war.ranks[String(c)] = []);
  let own = list.find((r) => String(r.id) === String(p.crew.id));
  if (!own) list.push((own = { id: p.crew.id, name: p.crew.name, total_members: 0, max_members: p.crew.max_members,
    boss_killed: 0 }));
  own.boss_killed += 1;
  return { data: { m: BOSS_MERIT, d: BOSS_DAMAGE } };
}

function ranks(war, castle) {
  const list = war.ranks[String(castle)] || [];
  return { crews: list, total: list.length };
}

function startGame(war, p) {
  if (!p.member) return refuse('You are not a member of any crew.', 404);
  if (Number(p.member.minigame_energy || 0) < 1) return refuse('No mini game attempts left', 403);
  p.member.minigame_energy = Number(p.member.minigame_energy) - 1;
  const game = { c: crypto.randomBytes(8).toString('hex'), t: Date.now() };
  war.games.set(String(p.charId), game);
  return game;
}

function buyInGame(war, p, what) {
  if (!war.games.has(String(p.charId))) return refuse('No game is running.', 404);
  const price = PRICES[what];
  if (!price) return refuse('No such purchase.', 400);
  if (Number(p.account.tokens || 0) < price) return refuse('You do not have enough tokens.', 402);
  p.account.tokens = Number(p.account.tokens) - price;
  return { t: p.account.tokens };
}

function finishGame(war, p, body) {
  const game = war.games.get(String(p.charId));
  const { c, t, r, n, h } = body;
  if (!game || game.c !== c || game.t !== t) return refuse('No such game.', 404);
  if (h !== digest([c, t, r, n])) return refuse('The request could not be verified.', 400);
  war.games.delete(String(p.charId));
  return { r: Number(r) === 1 ? war.minigameRewards : [] };
}

// The answer to a path of the war, or undefined for a path that is not the war's.
function serve(ctx, state, p, path, body) {
  const war = warState(ctx, state);
  let m;
  if (path === '/season/previous') return war.previous || refuse('No previous season.', 404);
  if (path === '/player/minigame/start') return startGame(war, p);
  if ((m = /^\/player\/minigame\/buy\/(\d+)$/.exec(path))) return buyInGame(war, p, Number(m[1]));
  if (path === '/player/minigame/finish') return finishGame(war, p, body);
  if (!path.startsWith('/battle/')) return undefined;
  if (path === '/battle/attackers') return attackers(state, p);
  if (path === '/battle/phase1/start') return startBoss(war, state, p, body);
  if (path === '/battle/phase1/finish') return finishBoss(war, p, body);
  if ((m = /^\/battle\/castles\/(\d+)\/ranks$/.exec(path))) return ranks(war, m[1]);
  if (path === '/battle/castles/') return { castles: war.castles, a: war.notice };
  if ((m = /^\/battle\/castles\/(\d+)$/.exec(path))) {
    const castle = castleById(war, m[1]);
    return { castles: castle ? [castle] : [] };
  }
  if ((m = /^\/battle\/castles\/(\d+)\/defenders$/.exec(path))) {
    if (!castleById(war, m[1])) return refuse('No such castle.', 404);
    return { defenders: war.defenders[m[1]] || [] };
  }
  if ((m = /^\/battle\/castles\/(\d+)\/recovery$/.exec(path))) return recoveryData(war, p, castleById(war, m[1]));
  if ((m = /^\/battle\/castles\/(\d+)\/recover$/.exec(path))) return recover(war, p, castleById(war, m[1]), body);
  if ((m = /^\/battle\/role\/switch\/(\d+)$/.exec(path))) return switchRole(war, p, castleById(war, m[1]));
  if (path === '/battle/phase2/start') return attack(war, p, body);
  return undefined;
}

// Sets the season's war phase for the rest of the run ("DevServer.crewWar" with { phase }).
function setWar(options, ctx, state) {
  if (options && options.phase !== undefined) state.season.phase = Number(options.phase);
  return { phase: state.season.phase };
}

module.exports = { serve, memberFields, setWar, digest };
