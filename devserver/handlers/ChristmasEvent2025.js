// The winter event of the local server: its gacha machine (lib/gacha.js) on the game data's "christmas2025" record.
'use strict';
const { eventMachine } = require('../lib/gacha');

Object.assign(exports, eventMachine('ChristmasEvent2025', 'christmas2025'));
