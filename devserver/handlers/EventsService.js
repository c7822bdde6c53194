// The event catalogue of the local server.
'use strict';

// The fixed catalogue of fixtures/amf/EventsService.get.json. A seasonal banner given there as a path of this
// server ("events/lantern.png") goes out as its full address on this server, because the client downloads each
// banner by its address; full addresses and empty ones go out as they are.
exports.get = (args, ctx, call) => {
  const reply = ctx.readFixture('amf/EventsService.get.json');
  if (reply === undefined) throw new Error('no fixture amf/EventsService.get.json');
  const seasonal = reply && reply.events && reply.events.seasonal;
  for (const entry of Array.isArray(seasonal) ? seasonal : []) {
    if (entry && typeof entry.img === 'string' && entry.img !== '' && !/^[a-z][a-z0-9+.-]*:/i.test(entry.img)) {
      entry.img = `${call.origin}/${entry.img.replace(/^\/+/, '')}`;
    }
  }
  return reply;
};
