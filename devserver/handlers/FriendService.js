// Friends of the local server: the friend list, favourites, incoming requests and recommendations of the session's
// character, paged as the game server pages them; requests and removals; the recruit settings, recruiting a friend
// and the friend battle's start. fixtures/profiles.json holds the other players, who starts as whose friend
// (`friends`) and who has asked to become whose friend (`requests`). A request to a player of the server is
// accepted at once.
'use strict';
const crypto = require('crypto');
const { resultDigest } = require('../lib/digest');
const { params, sessionCharacter } = require('../lib/session');
const { friendsOf, profiles } = require('../lib/profiles');
const { rememberBattle } = require('../lib/battleCodes');

const FRIEND_LIMIT = 50;
const PAGE = { friends: 8, requests: 4, recommendations: 5 };

function setOf(ctx, name, charId, seedKey) {
  if (!ctx.state[name]) {
    const seed = (ctx.readFixture('profiles.json') || {})[seedKey] || {};
    ctx.state[name] = new Map(Object.entries(seed).map(([id, list]) => [id, new Set(list.map(String))]));
  }
  const key = String(charId);
  if (!ctx.state[name].has(key)) ctx.state[name].set(key, new Set());
  return ctx.state[name].get(key);
}
const favouritesOf = (ctx, charId) => setOf(ctx, 'favourites', charId, 'favourites');
const requestsOf = (ctx, charId) => setOf(ctx, 'friendRequests', charId, 'requests');

function settingsOf(ctx, charId) {
  if (!ctx.state.recruitSettings) ctx.state.recruitSettings = new Map();
  const key = String(charId);
  if (!ctx.state.recruitSettings.has(key)) ctx.state.recruitSettings.set(key, { recruitable: true, keep: false });
  return ctx.state.recruitSettings.get(key);
}

// A player as the lists give it.
function entry(ctx, id) {
  const p = profiles(ctx).get(String(id));
  if (!p) return null;
  const d = p.character_data;
  const s = p.character_sets;
  return {
    id: Number(id),
    char: { name: d.character_name, level: d.character_level, rank: d.character_rank },
    account_type: p.account_type,
    sets: { hairstyle: s.hairstyle, face: s.face, hair_color: s.hair_color, skin_color: s.skin_color },
  };
}

function paged(ctx, ids, size, page) {
  const list = [...ids].map((id) => entry(ctx, id)).filter(Boolean);
  const total = Math.max(1, Math.ceil(list.length / size));
  const current = Math.min(total, Math.max(1, Number(page) || 1));
  return { items: list.slice((current - 1) * size, current * size), page: { current, total }, count: list.length };
}

function session(args, ctx) {
  const [charId, sessionkey, ...rest] = params(args);
  const character = sessionCharacter(ctx, charId, sessionkey);
  return { character, charId: character ? String(character.char_id) : '', rest };
}
const INVALID = { status: 0, error: 'Invalid session' };

function friendList(ctx, charId, ids, page) {
  const { items, page: p } = paged(ctx, ids, PAGE.friends, page);
  return { status: 1, friends: items, page: p, limit: FRIEND_LIMIT, total: friendsOf(ctx, charId).size,
    recruitable: settingsOf(ctx, charId).recruitable };
}

// [character id, session key, page] -> the friend list's page.
exports.friends = (args, ctx) => {
  const { character, charId, rest } = session(args, ctx);
  if (!character) return INVALID;
  return friendList(ctx, charId, friendsOf(ctx, charId), rest[0]);
};

// [character id, session key, page] -> the favourites among the friends.
exports.getFavorite = (args, ctx) => {
  const { character, charId, rest } = session(args, ctx);
  if (!character) return INVALID;
  const friends = friendsOf(ctx, charId);
  return friendList(ctx, charId, [...favouritesOf(ctx, charId)].filter((id) => friends.has(id)), rest[0]);
};

// [character id, session key, text] -> the friends whose id is the text or whose name holds it.
exports.search = (args, ctx) => {
  const { character, charId, rest } = session(args, ctx);
  if (!character) return INVALID;
  const text = String(rest[0] || '').toLowerCase();
  const found = [...friendsOf(ctx, charId)].filter((id) => {
    const e = entry(ctx, id);
    return e && (id === text || String(e.char.name).toLowerCase().includes(text));
  });
  return friendList(ctx, charId, found, 1);
};

// [character id, session key, page] -> the requests others sent to the character.
exports.friendRequests = (args, ctx) => {
  const { character, charId, rest } = session(args, ctx);
  if (!character) return INVALID;
  const requests = requestsOf(ctx, charId);
  const { items, page, count } = paged(ctx, requests, PAGE.requests, rest[0]);
  return { status: 1, invitations: items, page, total: count };
};

// [character id, session key, page] -> players who are neither friends nor asking.
exports.getRecommendations = (args, ctx) => {
  const { character, charId, rest } = session(args, ctx);
  if (!character) return INVALID;
  const friends = friendsOf(ctx, charId);
  const requests = requestsOf(ctx, charId);
  const others = [...profiles(ctx).keys()].filter((id) => id !== charId && !friends.has(id) && !requests.has(id));
  const { items, page } = paged(ctx, others, PAGE.recommendations, rest[0]);
  return { status: 1, recommendations: items, page };
};

function other(ctx, charId, id) {
  if (String(charId) === String(id)) return { error: { status: 2, result: 'You cannot befriend yourself.' } };
  if (!profiles(ctx).has(String(id))) return { error: { status: 2, result: 'This player could not be found.' } };
  return { other: String(id) };
}

// [character id, session key, other character] -> the other player becomes a friend.
exports.addFriend = (args, ctx) => {
  const { character, charId, rest } = session(args, ctx);
  if (!character) return INVALID;
  const { error, other: id } = other(ctx, charId, rest[0]);
  if (error) return error;
  const friends = friendsOf(ctx, charId);
  if (friends.has(id)) return { status: 2, result: 'You are already friends.' };
  friends.add(id);
  return { status: 1, result: 'Friend request sent!' };
};

// [character id, session key, other character or a list of them] -> no longer friends; a request from one of them
// is turned down the same way.
exports.removeFriend = (args, ctx) => {
  const { character, charId, rest } = session(args, ctx);
  if (!character) return INVALID;
  const ids = (Array.isArray(rest[0]) ? rest[0] : [rest[0]]).map(String);
  const friends = friendsOf(ctx, charId);
  const requests = requestsOf(ctx, charId);
  let removed = 0;
  for (const id of ids) {
    if (friends.delete(id)) removed += 1;
    if (requests.delete(id)) removed += 1;
    favouritesOf(ctx, charId).delete(id);
  }
  if (!removed) return { status: 2, result: 'This player is not your friend.' };
  return { status: 1, result: ids.length > 1 ? `${removed} friends removed.` : 'Friend removed.' };
};

// [character id, session key] -> every friend removed.
exports.unfriendAll = (args, ctx) => {
  const { character, charId } = session(args, ctx);
  if (!character) return INVALID;
  friendsOf(ctx, charId).clear();
  favouritesOf(ctx, charId).clear();
  return { status: 1, result: 'All friends removed.' };
};

// [character id, session key, friend] -> the friend is a favourite.
exports.setFavorite = (args, ctx) => {
  const { character, charId, rest } = session(args, ctx);
  if (!character) return INVALID;
  const id = String(rest[0]);
  if (!friendsOf(ctx, charId).has(id)) return { status: 2, result: 'This player is not your friend.' };
  favouritesOf(ctx, charId).add(id);
  return { status: 1, result: 'Added to favorites.' };
};

// [character id, session key, friend] -> no longer a favourite.
exports.removeFavorite = (args, ctx) => {
  const { character, charId, rest } = session(args, ctx);
  if (!character) return INVALID;
  favouritesOf(ctx, charId).delete(String(rest[0]));
  return { status: 1, result: 'Removed from favorites.' };
};

function accept(ctx, charId, id) {
  const requests = requestsOf(ctx, charId);
  if (!requests.delete(id)) return false;
  friendsOf(ctx, charId).add(id);
  return true;
}

// [character id, session key, requester] -> the requester becomes a friend.
exports.acceptFriend = (args, ctx) => {
  const { character, charId, rest } = session(args, ctx);
  if (!character) return INVALID;
  if (!accept(ctx, charId, String(rest[0]))) return { status: 2, result: 'This request is gone.' };
  return { status: 1, result: 'Friend request accepted!' };
};

// [character id, session key] -> every request accepted.
exports.acceptAll = (args, ctx) => {
  const { character, charId } = session(args, ctx);
  if (!character) return INVALID;
  for (const id of [...requestsOf(ctx, charId)]) accept(ctx, charId, id);
  return { status: 1, result: 'All friend requests accepted!' };
};

// [character id, session key] -> every request turned down.
exports.removeAll = (args, ctx) => {
  const { character, charId } = session(args, ctx);
  if (!character) return INVALID;
  requestsOf(ctx, charId).clear();
  return { status: 1, result: 'All friend requests rejected.' };
};

// [character id, session key] -> the allow-recruit setting flipped.
exports.recruitable = (args, ctx) => {
  const { character, charId } = session(args, ctx);
  if (!character) return INVALID;
  const settings = settingsOf(ctx, charId);
  settings.recruitable = !settings.recruitable;
  return { status: 1, recruitable: settings.recruitable };
};

// [character id, session key] -> the keep-recruits setting flipped.
exports.keepRecruits = (args, ctx) => {
  const { character, charId } = session(args, ctx);
  if (!character) return INVALID;
  const settings = settingsOf(ctx, charId);
  settings.keep = !settings.keep;
  return { status: 1, keep_recruits: settings.keep };
};

// [character id, session key, friend] -> the friend joins the recruits (at most two); the reply pairs the list with
// the digest of its first id, which the client checks.
exports.recruitFriend = (args, ctx) => {
  const { character, charId, rest } = session(args, ctx);
  if (!character) return INVALID;
  const id = String(rest[0]);
  if (!friendsOf(ctx, charId).has(id)) return { status: 2, result: 'This player is not your friend.' };
  const list = (character.recruit || []).filter((r) => r !== `char_${id}`);
  list.unshift(`char_${id}`);
  character.recruit = list.slice(0, 2);
  return { status: 1, recruiters: [character.recruit, resultDigest(character.recruit[0])] };
};

// [character id, friend id, digest of the two ids and the session key, session key] -> the friend battle's code.
exports.startBerantem = (args, ctx) => {
  const [charId, friendId, digest, sessionkey] = params(args);
  const character = sessionCharacter(ctx, charId, sessionkey);
  if (!character) return INVALID;
  if (String(digest) !== resultDigest(`${charId}${friendId}${sessionkey}`)) {
    return { status: 2, result: 'Invalid battle data' };
  }
  if (!friendsOf(ctx, charId).has(String(friendId))) return { status: 2, result: 'This player is not your friend.' };
  const code = crypto.randomBytes(5).toString('hex');
  rememberBattle(ctx, character.char_id, code, 'temen_berantem');
  return { status: 1, battle_code: code, friend_id: Number(friendId) };
};


// The friendship shop (lib/exchangeShops): its rewards for Friendship Kunai.
const friendshipShop = require('../lib/exchangeShops').shop('friendship');
exports.getItems = friendshipShop.list;
exports.buyItem = friendshipShop.buy;
