// The special offers of the local server (fixtures/special_offers.json): "getData" [character id, session key] lists
// them. A picture given as a path of this server ("events/harvest.png") goes out as its full address on this server;
// full addresses go out as they are (the third offer's, on another host over plain http, is one the client refuses).
'use strict';
const { session } = require('../lib/packages');

exports.getData = (args, ctx, call) => {
  const { account, character } = session(args, ctx);
  if (!account || !character) return { status: 0, error: 'Invalid session' };
  const offers = (ctx.readFixture('special_offers.json') || {}).offers || [];
  for (const offer of offers) {
    if (typeof offer.url === 'string' && offer.url !== '' && !/^[a-z][a-z0-9+.-]*:/i.test(offer.url)) {
      offer.url = `${call.origin}/${offer.url.replace(/^\/+/, '')}`;
    }
  }
  return { status: 1, offers };
};
