// Calls of the local server itself, for tests of the gateway: echo returns its arguments, fail always faults.
'use strict';

exports.echo = (args) => ({ status: 1, result: args });
exports.fail = () => {
  throw new Error('failure on request');
};
