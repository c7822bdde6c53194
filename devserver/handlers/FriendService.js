// Friends of the local server: requests and removals between the session's character and another player
// (fixtures/profiles.json holds who starts as whose friend). A request to a player of the server is accepted at once.
'use strict';
const { params, sessionCharacter } = require('./SystemLogin');
const { friendsOf, profiles } = require('./CharacterService');

function parties(args, ctx) {
  const [charId, sessionkey, other] = params(args);
  if (!sessionCharacter(ctx, charId, sessionkey)) return { error: { status: 0, error: 'Invalid session' } };
  if (String(charId) === String(other)) return { error: { status: 2, result: 'You cannot befriend yourself.' } };
  if (!profiles(ctx).has(String(other))) return { error: { status: 2, result: 'This player could not be found.' } };
  return { friends: friendsOf(ctx, charId), other: String(other) };
}

// [character id, session key, other character] -> the other player becomes a friend.
exports.addFriend = (args, ctx) => {
  const { error, friends, other } = parties(args, ctx);
  if (error) return error;
  if (friends.has(other)) return { status: 2, result: 'You are already friends.' };
  friends.add(other);
  return { status: 1, result: 'Friend request sent!' };
};

// [character id, session key, other character] -> the other player is no longer a friend.
exports.removeFriend = (args, ctx) => {
  const { error, friends, other } = parties(args, ctx);
  if (error) return error;
  if (!friends.delete(other)) return { status: 2, result: 'This player is not your friend.' };
  return { status: 1, result: 'Friend removed.' };
};
