// The HTTP route table. Each entry: method ("GET", "POST", ... or "*"), path (an exact string or a RegExp whose
// groups reach the handler as match), handler(req, res, ctx, match). The first entry that matches serves the
// request; a GET or HEAD that matches none is a file of the content folder.
//
// JSON services need no entry: a request to "/api/<path>" is answered with <fixtures>/http/api/<path>.json when that
// file exists. Add an entry here only for a route that needs logic, and put its code in handlers/http/.
'use strict';
const { handleAmf } = require('./lib/amfGateway');
const { serveGameData } = require('./lib/files');
const { serveJsonFixture } = require('./lib/json');

module.exports = [
  { method: 'POST', path: '/amf', handler: handleAmf },
  { method: 'GET', path: /^\/game_data\/([^/]+)\.bin$/, handler: serveGameData },
  { method: '*', path: /^\/api\/(.+)$/, handler: serveJsonFixture },
  { method: 'GET', path: /^\/launcher\/(.+)$/, handler: require('./handlers/http/launcher').serveLauncher },
  require('./handlers/http/clanService').route,
  require('./handlers/http/crewService').route,
  require('./handlers/http/serviceEcho').route,
  require('./handlers/http/replays').route,
];
