// The clan web service of the local server: the season, the login, the clans and their members of
// fixtures/clans.json, kept for the run in lib/clans.js. A character signs in with its game session
// ("/clan/auth/login" with the character id and the session key that the AMF login gave); its bearer token then
// names it on every call. A call without such a token is the echo's (serviceEcho.js), which the client's own tests
// read; the season is answered to anyone, on top of the echo.
//
// Refusals are replies holding `errorMessage` (and `statusCode` where the service gives one), sent with status 200
// as the real service's bodies reach the client. Prices that the service decides: a token refill of stamina 20
// (or the clan's `refill_token_cost`), a maximum-stamina upgrade 500 tokens (below 200), the onigiri packages
// 975, 1900 and 4625 tokens for 100, 200 and 500, a building level 1000000 clan gold (levels 1 and 2) or 4000 clan
// tokens (level 3), the prestige boost 300 tokens for a day, ten member slots (up to 45) the new maximum times the
// clan's `slot_cost` (10) in clan tokens.
'use strict';
const crypto = require('crypto');
const donation = require('../../lib/donation');
const inventory = require('../../lib/inventory');
const { webService } = require('../../lib/webService');
const { clanState, clanBoard } = require('../../lib/clans');

const ONIGIRI = 'material_69';
const RESTORE = 50;
const MAX_STAMINA_STEP = 50;
const MAX_STAMINA_PRICE = 500;
const MAX_STAMINA_CAP = 200;
const PACKAGES = [
  { qty: 100, price: 975 },
  { qty: 200, price: 1900 },
  { qty: 500, price: 4625 },
];
const BUILDINGS = { clan_ramen: 'ramen', clan_hot_spring: 'hot_spring', clan_temple: 'temple',
  clan_training_hall: 'training_hall' };
const BOOST_PRICE = 300;
const BOOST_SECONDS = 86400;

const refuse = (errorMessage, statusCode) => (statusCode ? { errorMessage, statusCode } : { errorMessage });

// The clan record as the client gets it: the fixture's fields and the member count.
function clanRecord(state, clan) {
  const { unlisted, requests_closed, defenders, bleeding, ...record } = clan;
  let members = 0;
  for (const m of state.members.values()) if (String(m.clan_id) === String(clan.id)) members += 1;
  return { ...record, clan_id: clan.id, members };
}

function memberRecord(member) {
  const { stamina, max_stamina, prestige, prestige_boost } = member;
  return { char_id: member.char_id, stamina, max_stamina, prestige, prestige_boost };
}

function listEntry(state, clan) {
  const r = clanRecord(state, clan);
  return { id: r.id, name: r.name, reputation: r.reputation, members: r.members, max_members: r.max_members };
}

// A signed-in player: its character id, account and character record of the game server, and its member record.
function player(state, signed) {
  const member = state.members.get(String(signed.charId));
  const clan = member ? state.clans.get(String(member.clan_id)) : undefined;
  return { ...signed, member, clan };
}

const tokensOf = (account) => Number(account.tokens || 0);

function clanData(state, p) {
  if (!p.member || !p.clan) return { statusCode: 404, message: 'Not a member of any clan' };
  return { clan: clanRecord(state, p.clan), char: memberRecord(p.member) };
}

function restoreStamina(ctx, state, p) {
  if (!p.member) return refuse('You are not a member of any clan.', 403);
  if (p.member.stamina >= p.member.max_stamina) return refuse('Your stamina is already full.');
  const price = Number(p.clan.refill_token_cost ?? 20);
  const rolls = inventory.count(ctx, p.character, ONIGIRI);
  if (rolls > 0) {
    inventory.remove(ctx, p.character, ONIGIRI, 1);
    p.member.stamina = Math.min(p.member.max_stamina, p.member.stamina + RESTORE);
    return { rolls: rolls - 1 };
  }
  if (tokensOf(p.account) < price) return refuse('You do not have enough tokens.');
  p.account.tokens = tokensOf(p.account) - price;
  p.member.stamina = Math.min(p.member.max_stamina, p.member.stamina + RESTORE);
  return 'ok';
}

function upgradeMaxStamina(state, p) {
  if (!p.member) return refuse('You are not a member of any clan.', 403);
  if (p.member.max_stamina >= MAX_STAMINA_CAP) return refuse('Your max stamina is already at its limit.');
  if (tokensOf(p.account) < MAX_STAMINA_PRICE) return refuse('You do not have enough tokens.');
  p.account.tokens = tokensOf(p.account) - MAX_STAMINA_PRICE;
  p.member.max_stamina += MAX_STAMINA_STEP;
  return 'ok';
}

function buyOnigiri(ctx, state, p, packageNo) {
  const pack = /^[0-2]$/.test(packageNo) ? PACKAGES[Number(packageNo)] : undefined;
  if (!pack) return refuse('No such onigiri package.');
  if (tokensOf(p.account) < pack.price) return refuse('You do not have enough tokens.');
  p.account.tokens = tokensOf(p.account) - pack.price;
  inventory.add(ctx, p.character, ONIGIRI, pack.qty);
  return { qty: pack.qty, price: pack.price };
}

function upgradeBuilding(state, p, key) {
  if (!p.member) return refuse('You are not a member of any clan.', 403);
  const field = BUILDINGS[key];
  if (!field) return refuse('No such building.');
  const id = String(p.charId);
  if (id !== String(p.clan.master_id) && id !== String(p.clan.elder_id))
    return refuse('Only the clan master and the elder can upgrade buildings.', 403);
  const level = Number(p.clan[field] || 0);
  if (level >= 3) return refuse('This building is already at its highest level.');
  if (level < 2) {
    if (Number(p.clan.golds) < 1000000) return refuse('The clan does not have enough gold.');
    p.clan.golds = Number(p.clan.golds) - 1000000;
  } else {
    if (Number(p.clan.tokens) < 4000) return refuse('The clan does not have enough tokens.');
    p.clan.tokens = Number(p.clan.tokens) - 4000;
  }
  p.clan[field] = level + 1;
  return 'ok';
}

function boostPrestige(state, p) {
  if (!p.member) return refuse('You are not a member of any clan.', 403);
  if (tokensOf(p.account) < BOOST_PRICE) return refuse('You do not have enough tokens.');
  p.account.tokens = tokensOf(p.account) - BOOST_PRICE;
  p.member.prestige_boost = Math.max(0, Number(p.member.prestige_boost || 0)) + BOOST_SECONDS;
  return { tokens: p.account.tokens, prestige_boost: p.member.prestige_boost,
    result: 'Your prestige is boosted for the next 24 hours.' };
}

function createClan(state, p, body) {
  if (p.member) return refuse('You are already a member of a clan.');
  const name = String(body.name ?? '').trim();
  if (name.length < 3 || name.length > 20) return refuse('A clan name has 3 to 20 characters.');
  for (const clan of state.clans.values())
    if (clan.name.toLowerCase() === name.toLowerCase()) return refuse('This clan name is already taken.');
  const cost = Number(state.season.create_cost ?? 400);
  if (tokensOf(p.account) < cost) return refuse('You do not have enough tokens.');
  p.account.tokens = tokensOf(p.account) - cost;
  const id = ++state.nextClanId;
  const clan = { id, name, reputation: 0, max_members: 10, golds: 0, tokens: 0, master_id: p.charId,
    master_name: p.character.summary.character_name, ramen: 0, hot_spring: 0, temple: 0, training_hall: 0,
    announcement: '' };
  state.clans.set(String(id), clan);
  state.members.set(String(p.charId), { char_id: p.charId, clan_id: id, name: clan.master_name,
    level: p.character.summary.character_level, stamina: 100, max_stamina: 100, prestige: 0, prestige_boost: 0,
    gold_donated: 0, token_donated: 0 });
  return 'ok';
}

// Clans open to a join request: not the player's own, not full, not unlisted.
function availableClans(state, p) {
  const out = [];
  for (const clan of state.clans.values()) {
    const r = listEntry(state, clan);
    if (clan.unlisted || clan.requests_closed || r.members >= r.max_members) continue;
    if (p.member && String(p.member.clan_id) === String(clan.id)) continue;
    out.push(r);
  }
  return { clans: out };
}

// A search by id finds any clan, unlisted ones too.
function searchClans(state, id) {
  const clan = state.clans.get(String(id));
  return { clans: clan ? [listEntry(state, clan)] : [] };
}

function sendRequest(state, p, clanId) {
  if (p.member) return refuse('You are already a member of a clan.');
  const clan = state.clans.get(String(clanId));
  if (!clan) return refuse('No clan is found with this ID.');
  if (state.requests.some((r) => r.char_id === p.charId && String(r.clan_id) === String(clan.id)))
    return refuse('You have already sent a request to this clan.');
  const s = p.character.summary;
  state.requests.push({ char_id: p.charId, clan_id: clan.id, name: s.character_name, level: s.character_level,
    emblem: Number(p.account.account_type) === 1 ? 1 : 0, element_1: s.character_element_1,
    element_2: s.character_element_2, element_3: s.character_element_3 });
  return { result: `Your request has been sent to ${clan.name}.` };
}

// --- the hall ------------------------------------------------------------------------------------------------------

function membersOf(state, clanId) {
  return [...state.members.values()].filter((m) => String(m.clan_id) === String(clanId));
}

function roleOf(clan, charId) {
  if (String(clan.master_id) === String(charId)) return 'master';
  if (String(clan.elder_id) === String(charId)) return 'elder';
  return 'member';
}

function history(state, p) {
  if (!p.member) return refuse('You are not a member of any clan.', 403);
  return { histories: (p.clan.history || []).join('<br />') };
}

function leaderOnly(p) {
  if (!p.member) return refuse('You are not a member of any clan.', 403);
  const role = roleOf(p.clan, p.charId);
  return role === 'member' ? refuse('Only the clan master and the elder may do this.', 403) : null;
}

function saveAnnouncement(state, p, body) {
  const refused = leaderOnly(p);
  if (refused) return refused;
  p.clan.announcement = String(body.announcement ?? '');
  return { result: 'ok' };
}

function publishAnnouncement(state, p) {
  const refused = leaderOnly(p);
  if (refused) return refused;
  if (!p.clan.announcement) return refuse('There is no announcement to publish.');
  p.clan.published = (p.clan.published || 0) + 1;
  return 'ok';
}

function clanMembers(state, p) {
  if (!p.member) return refuse('You are not a member of any clan.', 403);
  return {
    members: membersOf(state, p.clan.id).map((m) => ({
      char_id: m.char_id, name: m.name, level: m.level, stamina: m.stamina, reputation: m.prestige,
      gold_donated: m.gold_donated || 0, token_donated: m.token_donated || 0,
      role: roleOf(p.clan, m.char_id) === 'elder' ? 'elder' : 'member',
    })),
  };
}

function masterOnly(p) {
  if (!p.member) return refuse('You are not a member of any clan.', 403);
  return String(p.clan.master_id) === String(p.charId) ? null : refuse('Only the clan master may do this.', 403);
}

function kick(state, p, charId) {
  const refused = masterOnly(p);
  if (refused) return refused;
  const target = state.members.get(String(charId));
  if (!target || String(target.clan_id) !== String(p.clan.id)) return refuse('This character is not in your clan.');
  if (String(charId) === String(p.charId)) return refuse('You cannot remove yourself.');
  state.members.delete(String(charId));
  if (String(p.clan.elder_id) === String(charId)) {
    delete p.clan.elder_id;
    delete p.clan.elder_name;
  }
  (p.clan.history = p.clan.history || []).push(`${target.name} was removed from the clan.`);
  return { result: 'ok' };
}

function promoteElder(state, p, charId, body) {
  const refused = masterOnly(p);
  if (refused) return refused;
  const target = state.members.get(String(charId));
  if (!target || String(target.clan_id) !== String(p.clan.id)) return refuse('This character is not in your clan.');
  if (body.demote) {
    if (String(p.clan.elder_id) !== String(charId)) return refuse('This member is not the elder.');
    delete p.clan.elder_id;
    delete p.clan.elder_name;
    return { role: 'member' };
  }
  if (p.clan.elder_id !== undefined && p.clan.elder_id !== null) return refuse('Your clan has an elder already.');
  p.clan.elder_id = target.char_id;
  p.clan.elder_name = target.name;
  return { role: 'elder' };
}

function rename(state, p, body) {
  const refused = masterOnly(p);
  if (refused) return refused;
  const name = String(body.name ?? '').trim();
  if (name.length < 3 || name.length > 20) return refuse('A clan name has 3 to 20 characters.');
  const cost = Number(state.season.rename_cost ?? 3000);
  if (Number(p.clan.tokens) < cost) return refuse('The clan does not have enough tokens.');
  p.clan.tokens = Number(p.clan.tokens) - cost;
  p.clan.name = name;
  return 'ok';
}

function swapMaster(state, p) {
  const refused = masterOnly(p);
  if (refused) return refused;
  if (p.clan.elder_id === undefined || p.clan.elder_id === null) return refuse('Your clan has no elder.');
  const [id, name] = [p.clan.master_id, p.clan.master_name];
  p.clan.master_id = p.clan.elder_id;
  p.clan.master_name = p.clan.elder_name;
  p.clan.elder_id = id;
  p.clan.elder_name = name;
  return { result: 'ok' };
}

function quit(state, p) {
  if (!p.member) return refuse('You are not a member of any clan.', 403);
  if (String(p.clan.master_id) === String(p.charId)) return refuse('The master cannot quit; disband the clan.');
  state.members.delete(String(p.charId));
  if (String(p.clan.elder_id) === String(p.charId)) {
    delete p.clan.elder_id;
    delete p.clan.elder_name;
  }
  return { result: 'ok' };
}

function disband(state, p) {
  const refused = masterOnly(p);
  if (refused) return refused;
  for (const m of membersOf(state, p.clan.id)) state.members.delete(String(m.char_id));
  state.clans.delete(String(p.clan.id));
  return { result: 'ok' };
}

// A donation to the clan's treasury (lib/donation.js).
function donate(state, p, amountText, currency) {
  if (!p.member) return refuse('You are not a member of any clan.', 403);
  const { refused } = donation.donate(p, p.clan, amountText, currency, refuse);
  return refused || { result: 'ok' };
}

// Ten more member slots (up to 45), paid from the clan's tokens: the new maximum times the clan's slot price.
const MOST_MEMBERS = 45;
function increaseMaxMembers(state, p) {
  const refused = masterOnly(p);
  if (refused) return refused;
  const current = Number(p.clan.max_members || 0);
  if (current >= MOST_MEMBERS) return refuse('Your clan has the most member slots already.');
  const next = Math.min(current + 10, MOST_MEMBERS);
  const price = next * Number(p.clan.slot_cost ?? 10);
  if (Number(p.clan.tokens) < price) return refuse('The clan does not have enough tokens.');
  p.clan.tokens = Number(p.clan.tokens) - price;
  p.clan.max_members = next;
  return { max_members: next };
}

// --- join requests and invitations ----------------------------------------------------------------------------------

function requestsOf(state, clanId) {
  return state.requests.filter((r) => String(r.clan_id) === String(clanId));
}

function memberRequests(state, p) {
  const refused = leaderOnly(p);
  if (refused) return refused;
  const requests = requestsOf(state, p.clan.id).map(({ clan_id, ...request }) => request);
  return { requests, total: requests.length };
}

function answerRequest(state, p, charId, accept) {
  const refused = leaderOnly(p);
  if (refused) return refused;
  const at = state.requests.findIndex(
    (r) => String(r.char_id) === String(charId) && String(r.clan_id) === String(p.clan.id));
  if (at < 0) return refuse('There is no such request.');
  const request = state.requests[at];
  if (accept) {
    if (state.members.has(String(charId))) return refuse('This character is in a clan already.');
    const { members } = clanRecord(state, p.clan);
    if (members >= Number(p.clan.max_members)) return refuse('Your clan is full.');
    state.members.set(String(charId), { char_id: request.char_id, clan_id: p.clan.id, name: request.name,
      level: request.level, stamina: 100, max_stamina: 100, prestige: 0, prestige_boost: 0, gold_donated: 0,
      token_donated: 0 });
    (p.clan.history = p.clan.history || []).push(`${request.name} joined the clan.`);
    // A character in a clan has no requests left anywhere.
    state.requests = state.requests.filter((r) => String(r.char_id) !== String(charId));
    return { result: 'ok' };
  }
  state.requests.splice(at, 1);
  return { result: 'ok' };
}

function rejectAll(state, p) {
  const refused = leaderOnly(p);
  if (refused) return refused;
  state.requests = state.requests.filter((r) => String(r.clan_id) !== String(p.clan.id));
  return { result: 'ok' };
}

function invite(state, p, charId) {
  const refused = leaderOnly(p);
  if (refused) return refused;
  if (!/^[0-9]+$/.test(charId)) return refuse('No character has this id.', 404);
  if (state.members.has(String(charId))) return refuse('This character is in a clan already.');
  if (state.invitations.some((i) => String(i.char_id) === charId && String(i.clan_id) === String(p.clan.id)))
    return refuse('This character has been invited already.');
  state.invitations.push({ char_id: Number(charId), clan_id: p.clan.id });
  return 'ok';
}

// --- the onigiri gift -----------------------------------------------------------------------------------------------
// A leader gives a member onigiri bought with the leader's tokens: at most 500 a member a day, 10 tokens each and a
// tax of 15 %.
const GIFT_DAILY = 500;
const GIFT_PRICE = 10;
const GIFT_TAX = 0.15;

function giftTarget(state, p, charId) {
  const refused = leaderOnly(p);
  if (refused) return { refused };
  const target = state.members.get(String(charId));
  if (!target || String(target.clan_id) !== String(p.clan.id))
    return { refused: refuse('This character is not in your clan.') };
  return { target };
}

const giftInfo = (target) => `${target.name} can receive ${GIFT_DAILY - (target.gifted || 0)} more onigiri today.`;

function onigiriLimit(state, p, charId) {
  const { refused, target } = giftTarget(state, p, charId);
  if (refused) return refused;
  return { info: giftInfo(target), onigiri: target.gifted || 0, remaining: GIFT_DAILY - (target.gifted || 0),
    price: GIFT_PRICE, tax_rate: GIFT_TAX };
}

function giveOnigiri(ctx, state, p, charId, amountText) {
  const { refused, target } = giftTarget(state, p, charId);
  if (refused) return refused;
  const amount = Number(amountText);
  if (!/^[0-9]+$/.test(amountText) || amount < 100 || amount % 100 !== 0) return refuse('Invalid amount.', 400);
  if (amount > GIFT_DAILY - (target.gifted || 0)) return refuse('This member cannot receive that many today.');
  const cost = amount * GIFT_PRICE;
  const price = cost + Math.trunc(cost * GIFT_TAX);
  if (tokensOf(p.account) < price) return refuse('You do not have enough tokens.');
  p.account.tokens = tokensOf(p.account) - price;
  target.gifted = (target.gifted || 0) + amount;
  return { info: giftInfo(target), amount, price };
}

// --- the clan's logo -------------------------------------------------------------------------------------------------
// The master chooses the clan's logo among logo_01 to logo_202; every member chooses whether their own character
// wears it.
const MOST_LOGO = 202;

function setBanner(state, p, body) {
  const refused = masterOnly(p);
  if (refused) return refused;
  const m = /^logo_([0-9]{2,3})$/.exec(String(body.banner ?? ''));
  const n = m ? Number(m[1]) : 0;
  if (!m || n < 1 || n > MOST_LOGO || (n >= 10 && m[1].startsWith('0'))) return refuse('No such logo.');
  p.clan.banner = body.banner;
  return { status: 1 };
}

function showLogo(state, p, body) {
  if (!p.member) return refuse('You are not a member of any clan.', 403);
  if (body.show !== 0 && body.show !== 1) return refuse('Invalid setting.', 400);
  p.member.show_logo = body.show === 1;
  return { status: 1 };
}

// --- clan battles ---------------------------------------------------------------------------------------------------
// Every listed clan is a target, the player's own among them (the client refuses it); an attack costs 10 stamina.
// A quick attack is settled at once: the attacker's clan gains QUICK_GAIN, the attacked clan loses half of that and
// bleeds. A manual attack on a clan without defenders (`defenders` in the fixture, at most three) is settled the
// same way; otherwise it is fought in the client and its finish, checked by its digest (MD5 of the character id,
// the session key, the attacked clan's id and the battle code joined by "|"), is settled by the outcome.
const ATTACK_COST = 10;
const QUICK_GAIN = 25;
const MANUAL_GAIN = 40;
const PRESTIGE = 15;
const CODE = /^[A-Za-z0-9]{24}$/;

const battleEntry = (state, clan) => ({ ...listEntry(state, clan), bleeding: clan.bleeding === true });

function opponents(state) {
  const clans = [];
  for (const clan of state.clans.values()) if (!clan.unlisted) clans.push(battleEntry(state, clan));
  return { clans };
}

function searchOpponents(state, id) {
  const clan = state.clans.get(String(id));
  return { clans: clan ? [battleEntry(state, clan)] : [] };
}

function defenders(state, p) {
  if (!p.member) return refuse('You are not a member of any clan.', 403);
  return {
    members: membersOf(state, p.clan.id).map((m) => ({ char_id: m.char_id, name: m.name, level: m.level,
      stamina: m.stamina, reputation: m.prestige })),
  };
}

// The attacker and the attacked clan, or the refusal.
function attack(state, p, clanId) {
  if (!p.member) return { refused: refuse('You are not a member of any clan.', 403) };
  const target = state.clans.get(String(clanId));
  if (!target) return { refused: refuse('No clan is found with this ID.', 404) };
  if (String(target.id) === String(p.clan.id)) return { refused: refuse('You can not attack your own clan.') };
  if (Number(p.member.stamina) < ATTACK_COST) return { refused: refuse('Out of stamina!') };
  return { target };
}

function publishBoard(ctx) {
  const board = ctx.state.clanBoard;
  if (board) board.nsp.to(board.room).emit('UpdateClanReputation', null, clanBoard(ctx));
}

// The outcome of a won attack: the attacker's clan gains, the attacked clan loses half and bleeds.
function settle(p, target, gain, ctx) {
  p.clan.reputation = Number(p.clan.reputation) + gain;
  target.reputation = Number(target.reputation) - gain / 2;
  target.bleeding = true;
  const state = clanState(ctx);
  const at = Date.now();
  state.gains.push({ clanId: p.clan.id, amount: gain, at }, { clanId: target.id, amount: -gain / 2, at });
  setImmediate(() => publishBoard(ctx));
  p.member.prestige = Number(p.member.prestige || 0) + PRESTIGE;
  return { gain, reputation: p.clan.reputation, opponent_name: target.name,
    opponent_reputation: target.reputation, prestige: PRESTIGE };
}

function quickAttack(ctx, state, p, clanId, body) {
  const { refused, target } = attack(state, p, clanId);
  if (refused) return refused;
  const code = String(body.code ?? '');
  if (!CODE.test(code)) return refuse('Invalid battle code.', 400);
  if (state.codes.has(code)) return refuse('This battle code was used already.', 400);
  state.codes.add(code);
  p.member.stamina = Number(p.member.stamina) - ATTACK_COST;
  return { ...settle(p, target, QUICK_GAIN, ctx), stamina: p.member.stamina };
}

function startManual(ctx, state, p, clanId, body) {
  const { refused, target } = attack(state, p, clanId);
  if (refused) return refused;
  const recruits = Array.isArray(body.recruits) ? body.recruits : [];
  if (recruits.length > 2) return refuse('At most two recruits may join an attack.', 400);
  for (const id of recruits) {
    const mate = state.members.get(String(id));
    if (!Number.isInteger(id) || !mate || String(mate.clan_id) !== String(p.clan.id) || String(id) === String(p.charId))
      return refuse('A recruit is not a member of your clan.', 400);
  }
  const enemies = (target.defenders || []).slice(0, 3);
  if (enemies.length === 0) {
    p.member.stamina = Number(p.member.stamina) - ATTACK_COST;
    const result = settle(p, target, MANUAL_GAIN, ctx);
    return { finished: true, clan_win_total_rep: p.clan.reputation, ...result };
  }
  p.member.stamina = Number(p.member.stamina) - ATTACK_COST;
  const battleId = crypto.randomBytes(12).toString('hex');
  state.battles.set(battleId, { charId: String(p.charId), clanId: String(target.id), recruits });
  return { enemies, battle_id: battleId, stamina: p.member.stamina };
}

const digest = (values) => crypto.createHash('md5').update(values.map(String).join('|'), 'utf8').digest('hex');

// The session keys of the player's account.
function sessionKeys(ctx, p) {
  const keys = [];
  for (const [key, user] of (ctx.state.sessions || new Map()).entries())
    if (ctx.state.accounts && ctx.state.accounts.get(user) === p.account) keys.push(key);
  return keys;
}

function finishManual(ctx, state, p, body) {
  if (!p.member) return refuse('You are not a member of any clan.', 403);
  const code = String(body.code ?? '');
  const battle = state.battles.get(code);
  if (!battle || battle.charId !== String(p.charId) || battle.clanId !== String(body.id))
    return refuse('No such battle.', 404);
  if (!sessionKeys(ctx, p).some((key) => body.hash === digest([p.charId, key, body.id, code])))
    return refuse('The request could not be verified.', 400);
  if (typeof body.stats !== 'string' || body.stats === '') return refuse('The battle has no result.', 400);
  state.battles.delete(code);
  const target = state.clans.get(battle.clanId);
  if (body.won === false || !target) return { result: 'ok' };
  return settle(p, target, MANUAL_GAIN, ctx);
}

// The signed-in player's calls: path (below "/clan") -> answer.
function serve(ctx, state, p, path, body) {
  let m;
  if (path === '/player/clan') return clanData(state, p);
  if (path === '/player/stamina') return p.member ? { char: memberRecord(p.member) } : {};
  if (path === '/player/stamina/refill') return restoreStamina(ctx, state, p);
  if (path === '/player/stamina/upgrade-max') return upgradeMaxStamina(state, p);
  if ((m = /^\/player\/buy-onigiri\/([^/]+)$/.exec(path))) return buyOnigiri(ctx, state, p, decodeURIComponent(m[1]));
  if ((m = /^\/upgrade-building\/([^/]+)$/.exec(path))) return upgradeBuilding(state, p, decodeURIComponent(m[1]));
  if (path === '/player/boost-prestige') return boostPrestige(state, p);
  if (path === '/create') return createClan(state, p, body);
  if (path === '/request/available') return availableClans(state, p);
  if ((m = /^\/request\/available\/([^/]+)$/.exec(path))) return searchClans(state, decodeURIComponent(m[1]));
  if ((m = /^\/player\/request\/([^/]+)$/.exec(path))) return sendRequest(state, p, decodeURIComponent(m[1]));
  if (path === '/history') return history(state, p);
  if (path === '/announcement/save') return saveAnnouncement(state, p, body);
  if (path === '/announcement/publish') return publishAnnouncement(state, p);
  if (path === '/player/clan-members') return clanMembers(state, p);
  if ((m = /^\/member\/([^/]+)\/kick$/.exec(path))) return kick(state, p, decodeURIComponent(m[1]));
  if ((m = /^\/member\/([^/]+)\/promote-elder$/.exec(path)))
    return promoteElder(state, p, decodeURIComponent(m[1]), body);
  if (path === '/rename') return rename(state, p, body);
  if (path === '/swap-master') return swapMaster(state, p);
  if (path === '/player/quit') return quit(state, p);
  if (path === '/player/disband') return disband(state, p);
  if ((m = /^\/player\/donate\/([^/]+)\/(golds|tokens)$/.exec(path)))
    return donate(state, p, decodeURIComponent(m[1]), m[2]);
  if (path === '/member/increase-max-members') return increaseMaxMembers(state, p);
  if ((m = /^\/member\/([^/]+)\/onigiri\/limit$/.exec(path)))
    return onigiriLimit(state, p, decodeURIComponent(m[1]));
  if ((m = /^\/member\/([^/]+)\/onigiri\/gift\/([^/]+)$/.exec(path)))
    return giveOnigiri(ctx, state, p, decodeURIComponent(m[1]), decodeURIComponent(m[2]));
  if (path === '/request/all') return memberRequests(state, p);
  if (path === '/request/all/reject') return rejectAll(state, p);
  if ((m = /^\/request\/([^/]+)\/(accept|reject)$/.exec(path)))
    return answerRequest(state, p, decodeURIComponent(m[1]), m[2] === 'accept');
  if ((m = /^\/invite-character\/([^/]+)$/.exec(path))) return invite(state, p, decodeURIComponent(m[1]));
  if (path === '/set-banner') return setBanner(state, p, body);
  if (path === '/player/show-logo') return showLogo(state, p, body);
  if (path === '/season-histories') return { histories: state.histories };
  if (path === '/battle/opponents') return opponents(state);
  if ((m = /^\/battle\/opponents\/([^/]+)$/.exec(path))) return searchOpponents(state, decodeURIComponent(m[1]));
  if (path === '/battle/defenders') return defenders(state, p);
  if ((m = /^\/battle\/quick\/([^/]+)$/.exec(path))) return quickAttack(ctx, state, p, decodeURIComponent(m[1]), body);
  if ((m = /^\/battle\/manual\/start\/([^/]+)$/.exec(path)))
    return startManual(ctx, state, p, decodeURIComponent(m[1]), body);
  if (path === '/battle/manual/finish') return finishManual(ctx, state, p, body);
  return refuse(`No such clan operation: ${path}`, 404);
}

const clanService = webService('clan', { stateOf: clanState, playerOf: player, serve });

module.exports = {
  route: { method: '*', path: /^\/clan(\/.*)?$/, handler: clanService },
};
