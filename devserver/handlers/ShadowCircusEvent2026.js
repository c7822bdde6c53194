// The Shadow Circus event of the local server on the game data's "circus2026" record: its two bosses with eight
// hearts of battle energy and eight battle milestones (lib/bossEvent.js; the start is signed with the deployment's
// result digest, lib/digest.js, and its reply carries no check the client compares), and its training chain of two
// skills (the second bought replaces the first, at the account's price).
'use strict';
const { bossEvent } = require('../lib/bossEvent');
const { resultDigest } = require('../lib/digest');
const { buySkill } = require('../lib/eventTraining');

const circus = bossEvent({ service: 'ShadowCircusEvent2026', record: 'circus2026', hearts: 8, startDigest: resultDigest });

Object.assign(exports, circus.handlers);

// [character id, session key, training row] -> the row's skill, in the place of the row before it.
exports.buySkill = buySkill('ShadowCircusEvent2026', 'circus2026', { withIndex: true, chainBack: true });
