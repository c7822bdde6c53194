// The welcome calendar and the welcome package of the local server (<fixtures>/welcome.json, "login" and
// "package"): each character's logins, claimed days and package claim start from the fixture's "characters" by id or
// its "default" and are kept for the run. The character record's welcome flags follow them (welcomeStatus,
// packageStatus); the calls are handlers/WelcomeLogin.js and handlers/WelcomePackage.js.
'use strict';
const { seedOf, dayOf } = require('./days');

// The calendar: seven days of rewards.
function calendar(ctx) {
  return (ctx.readFixture('welcome.json') || {}).login || {};
}

function loginState(ctx, character) {
  return dayOf(ctx, 'welcomeLogins', character, (c) => {
    const seed = seedOf(calendar(ctx), c);
    return { logins: Number(seed.logins || 0), claimed: (seed.claimed || []).map(Number) };
  });
}

// The welcome flags of the character data: 1 hides the HUD's welcome login button. The calendar shows until its
// seven days are claimed.
function welcomeStatus(ctx, character) {
  const state = loginState(ctx, character);
  const days = (calendar(ctx).rewards || []).length;
  for (let i = 0; i < days; i += 1) if (!state.claimed[i]) return 0;
  return 1;
}

// The package: one free bundle a character, claimed once.
function pack(ctx) {
  return (ctx.readFixture('welcome.json') || {}).package || {};
}

function packageState(ctx, character) {
  return dayOf(ctx, 'welcomePackages', character, (c) => ({ claimed: seedOf(pack(ctx), c).claimed === true }));
}

// 1 once the character's package is claimed: the HUD then hides its button.
const packageStatus = (ctx, character) => (packageState(ctx, character).claimed ? 1 : 0);

module.exports = { calendar, loginState, welcomeStatus, pack, packageState, packageStatus };
