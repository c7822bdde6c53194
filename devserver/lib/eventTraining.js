// The skill training of the seasonal events on the local server: "buySkill" sells an offer of the event record's
// `training` list ([character id, session key] for the first offer, or [character id, session key, offer index])
// at the account's price, refused when the skill is owned or the tokens do not reach. The later offer takes the
// earlier one's place: offer 0's, or with `chainBack` offer k - 1's. What each call received is kept for
// DevServer.eventCalls.
'use strict';
const { caller } = require('./resets');
const { setting, skillState } = require('./skills');
const { received } = require('./eventCalls');
const { params } = require('./session');

function buySkill(service, record, { withIndex, chainBack }) {
  return (args, ctx) => {
    const list = params(args);
    const who = caller(ctx, args, false);
    let answer;
    if (!who) answer = { status: 0, error: 'Invalid session' };
    else {
      const rows = (setting(ctx, record) || {}).training || [];
      const index = withIndex ? Number(who.rest[0]) : 0;
      const row = rows[index];
      const skills = skillState(ctx, who.character);
      if (!Number.isInteger(index) || !row) answer = { status: 2, result: 'No such skill.' };
      else if (skills.owned.includes(String(row.id))) answer = { status: 2, result: 'You already own this skill.' };
      else {
        const price = Number((row.price || [])[Number(who.account.account_type) === 0 ? 0 : 1] || 0);
        if (Number(who.account.tokens || 0) < price) answer = { status: 2, result: 'You do not have enough tokens.' };
        else {
          who.account.tokens = Number(who.account.tokens) - price;
          skills.owned.push(String(row.id));
          if (index > 0) {
            const earlier = String(rows[chainBack ? index - 1 : 0].id);
            skills.owned = skills.owned.filter((id) => id !== earlier);
          }
          answer = { status: 1 };
        }
      }
    }
    received(ctx).push({ call: `${service}.buySkill`, args: list, answer });
    return answer;
  };
}

module.exports = { buySkill };
