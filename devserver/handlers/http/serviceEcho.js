// The echo of the clan and crew web services as a route of its own (lib/echo.js says what the reply holds).
'use strict';
const { readBody, sendJson } = require('../../lib/json');
const { echoReply } = require('../../lib/echo');

async function serviceEcho(req, res, ctx) {
  const body = (await readBody(req, 1024 * 1024)).toString('utf8');
  sendJson(res, 200, echoReply(req, body, ctx));
}

module.exports = { route: { method: '*', path: /^\/(clan|crew)(\/.*)?$/, handler: serviceEcho } };
