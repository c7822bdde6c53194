// Calls for tests of the client's call layer. Each arrival of a held call prints one line on stdout,
// "CallTest <method> <rid>", so a test can tell that an attempt reached the server before it moves its clock on.
//   hold           - never answers (the request stays open until the client drops it)
//   holdThenAnswer - holds the first 4 attempts of each "rid", answers later ones with every "rid" seen so far
//   headers        - answers at once with the call's "rid" header and its arguments
'use strict';

const HELD_ATTEMPTS = 4;

function arrived(method, call) {
  const rid = call.headers && call.headers.rid !== undefined ? String(call.headers.rid) : '';
  process.stdout.write(`CallTest ${method} ${rid}\n`);
  return rid;
}

const never = () => new Promise(() => {});

exports.hold = (args, ctx, call) => {
  arrived('hold', call);
  return never();
};

exports.holdThenAnswer = (args, ctx, call) => {
  const rid = arrived('holdThenAnswer', call);
  const seen = (ctx.state.callTestSeen = ctx.state.callTestSeen || []);
  seen.push(rid);
  const counts = (ctx.state.callTestCounts = ctx.state.callTestCounts || {});
  counts[rid] = (counts[rid] || 0) + 1;
  if (counts[rid] <= HELD_ATTEMPTS) return never();
  return { status: 1, attempts: counts[rid], rids: seen.slice() };
};

exports.headers = (args, ctx, call) => ({ status: 1, rid: arrived('headers', call), args });
