// Calls of the local server itself, for tests of the gateway: echo returns its arguments, headers the envelope's
// headers, fail always faults.
'use strict';

exports.echo = (args) => ({ status: 1, result: args });
exports.fail = () => {
  throw new Error('failure on request');
};
exports.headers = (args, ctx, call) => ({ status: 1, result: call.headers });
