// Hostile answers for tests, and the answers the server keeps of the calls it was sent.
//
// Hostile rules ("DevServer.hostile" with a list of rules; an empty list clears them): each rule names a call
// (`target`), and with `args` only the calls whose arguments it matches (a list of the call's arguments in order, a
// null standing for any: [null, null, 2] for the calls whose third argument is 2), how many of its calls it spoils
// (`times`, default 1; 0 for every one) and what the client gets:
//   reply       the rule's `reply` in place of the call's own answer (the call itself is not carried out);
//   fault       a fault on "/onStatus" whose text is `reply` (default "Hostile fault");
//   deep        a reply nested `depth` lists deep;
//   huge        { status: 1, <field>: a list of `items` small records } (field default "result");
//   http500     the whole request answered with HTTP 500;
//   never       no answer at all: the request is held open until the client gives up on it;
//   unreadable  the call is carried out, but the body the client gets is cut short and cannot be read;
//   hold        the call is carried out (or, with a `reply`, not: the rule's reply is the answer), and the answer
//               is held back until "DevServer.release" names the call.
//
// Every call the gateway receives is counted by name ("DevServer.callCount").
//
// Kept answers: the client signs every call with a request id (the "rid" header), the same for each attempt of one
// call: its retries after a time-out or a broken answer, and the resend of its reconnect notice. A call that arrives
// again under an id, name and arguments the server has answered (or is still answering) is not carried out a second
// time: it gets the answer of the first, as a real server answers a repeated request. So a purchase, a battle's
// start or finish, a claim whose answer was lost on the way is asked for again, never made twice. Calls without an
// id (a test's own envelopes) are carried out each time, and so are those of UNKEPT_SERVICES. The newest MOST_KEPT
// answers are kept.
'use strict';

const { params } = require('./session');

const MOST_KEPT = 1024;
// The call layer's own test service (handlers/CallTest.js) stands for a server that sees every attempt of a call:
// its calls are never answered from what was kept.
const UNKEPT_SERVICES = new Set(['CallTest']);

function rules(ctx) {
  if (!ctx.state.hostileRules) ctx.state.hostileRules = [];
  return ctx.state.hostileRules;
}

function setRules(list, ctx) {
  const kept = rules(ctx);
  kept.length = 0;
  for (const rule of Array.isArray(list) ? list : []) {
    if (!rule || typeof rule.target !== 'string' || typeof rule.kind !== 'string') continue;
    kept.push({ ...rule, left: Number(rule.times === undefined ? 1 : rule.times) || Infinity });
  }
  return kept.length;
}

// Whether a rule's argument pattern fits a call's arguments (a rule without one fits every call).
function matches(pattern, args) {
  if (pattern === undefined) return true;
  const list = params(args);
  return (
    Array.isArray(pattern) &&
    pattern.every((want, i) => want === null || JSON.stringify(want) === JSON.stringify(list[i]))
  );
}

// The rule that spoils this call (of these arguments, for a rule that names them), used up by one; null when none
// does.
function take(target, ctx, args) {
  const list = rules(ctx);
  const i = list.findIndex(
    (r) => r.target === target && r.left > 0 && matches(r.args, args),
  );
  if (i < 0) return null;
  const rule = list[i];
  rule.left -= 1;
  if (rule.left <= 0) list.splice(i, 1);
  return rule;
}

function deep(depth) {
  let value = 1;
  for (let i = 0; i < depth; i++) value = [value];
  return value;
}

function huge(rule) {
  const items = [];
  for (let i = 0; i < Number(rule.items || 0); i++) items.push({ id: i, name: 'x' });
  return { status: 1, [rule.field || 'result']: items };
}

// The key of a signed call: its request id, name and arguments; null for a call without an id.
function keyOf(target, args, headers) {
  const rid = headers && headers.rid;
  if (typeof rid !== 'string' || rid === '') return null;
  if (UNKEPT_SERVICES.has(target.slice(0, target.lastIndexOf('.')))) return null;
  return `${rid}\n${target}\n${JSON.stringify(args)}`;
}

function keptAnswers(ctx) {
  if (!ctx.state.keptAnswers) ctx.state.keptAnswers = new Map();
  return ctx.state.keptAnswers;
}

// The answer (a Promise of it) of the call under that key, or undefined when none was kept.
function kept(key, ctx) {
  return key ? keptAnswers(ctx).get(key) : undefined;
}

// Keeps the answer (a Promise of it, so that a repeat arriving while the first is still being answered waits for it).
function keep(key, answering, ctx) {
  if (!key) return;
  const map = keptAnswers(ctx);
  map.set(key, answering);
  while (map.size > MOST_KEPT) map.delete(map.keys().next().value);
}

// Answers held back by a "hold" rule, sent in the order they were held when their call is released.
function hold(target, send, ctx) {
  if (!ctx.state.heldAnswers) ctx.state.heldAnswers = [];
  ctx.state.heldAnswers.push({ target, send });
}

function release(target, ctx) {
  const list = ctx.state.heldAnswers || [];
  const out = list.filter((h) => h.target === target);
  ctx.state.heldAnswers = list.filter((h) => h.target !== target);
  for (const h of out) h.send();
  return out.length;
}

function count(target, ctx) {
  if (!ctx.state.callCounts) ctx.state.callCounts = new Map();
  ctx.state.callCounts.set(target, (ctx.state.callCounts.get(target) || 0) + 1);
}

function counted(target, ctx) {
  return (ctx.state.callCounts && ctx.state.callCounts.get(target)) || 0;
}

module.exports = { setRules, take, deep, huge, keyOf, kept, keep, hold, release, count, counted };
