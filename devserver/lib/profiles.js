// The other players of the local server (fixtures/profiles.json) and who is whose friend, kept for the run: the
// profile calls, the friends screen and the Shadow War's opponents read them.
'use strict';

function profiles(ctx) {
  if (!ctx.state.profiles) {
    const seed = ctx.readFixture('profiles.json') || {};
    ctx.state.profiles = new Map((seed.players || []).map((p) => [String(p.char_id), p]));
    ctx.state.friends = new Map(Object.entries(seed.friends || {}).map(([id, list]) => [id, new Set(list.map(String))]));
  }
  return ctx.state.profiles;
}

// The ids of the character's friends, a set that the friend calls change.
function friendsOf(ctx, charId) {
  profiles(ctx);
  const key = String(charId);
  if (!ctx.state.friends.has(key)) ctx.state.friends.set(key, new Set());
  return ctx.state.friends.get(key);
}

module.exports = { profiles, friendsOf };
