// The winter event of the local server on the game data's "christmas2025" record: its gacha machine (lib/gacha.js),
// its three bosses with ten hearts of battle energy and eight battle milestones (lib/bossEvent.js), and its slime
// minigame (lib/minigame.js), whose finish carries the SHA-256 of char_id|sessionkey|score|code. The New Year gift
// is NewYear2026.js.
'use strict';
const crypto = require('crypto');
const { eventMachine } = require('../lib/gacha');
const { minigame } = require('../lib/minigame');
const { winter } = require('../lib/winter');

const sha256 = (text) => crypto.createHash('sha256').update(text, 'utf8').digest('hex');

Object.assign(exports, eventMachine('ChristmasEvent2025', 'christmas2025'));
Object.assign(exports, winter.handlers);
Object.assign(exports, minigame({
  service: 'ChristmasEvent2025',
  record: 'christmas2025',
  finish: ['charId', 'session', 'score', 'digest'],
  digest: ({ charId, session, score, code }) => sha256(`${charId}|${session}|${score}|${code}`),
}));
