// The winter event's boss battles (lib/bossEvent.js on the "christmas2025" record, ten hearts), shared by
// ChristmasEvent2025 and NewYear2026, which keeps its gift in the same state.
'use strict';
const { bossEvent } = require('./bossEvent');

const winter = bossEvent({ service: 'ChristmasEvent2025', record: 'christmas2025', hearts: 10 });

module.exports = { winter };
