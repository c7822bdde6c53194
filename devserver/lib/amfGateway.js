// The "/amf" gateway: every message of a remoting envelope is a call "Service.method" with an argument array. Each
// one is answered on "<response>/onResult" by, in this order:
//   1. handlers/<Service>.js, when it exports a function named after the method: (args, ctx, call) -> value or
//      Promise of value; call is { target, headers, origin } (headers by name; origin "http://host:port" as the
//      client addressed the server). A handler exports its remote methods and nothing else (helpers live in lib/),
//      and only the module's own exports count: a name it inherits ("toString", "constructor") is no method;
//   2. lib/finish.js for the finish calls of PvE battles (every mode and event; see there);
//   3. <fixtures>/amf/<Service.method>.json: the reply value itself;
// and on "<response>/onStatus" with a fault when neither exists or the handler throws.
'use strict';
const fs = require('fs');
const path = require('path');
const { decodePacket, encodePacket } = require('./amf');
const { isSafeName } = require('./context');
const { readBody } = require('./json');
const finish = require('./finish');
const hostile = require('./hostile');

const HANDLER_DIR = path.join(__dirname, '..', 'handlers');
const MAX_BODY = 8 * 1024 * 1024;

function loadHandler(service) {
  const file = path.join(HANDLER_DIR, `${service}.js`);
  if (!fs.existsSync(file)) return null;
  return require(file);
}

// The handler's remote method of that name, or null.
function remoteMethod(handler, method) {
  if (!handler || !Object.hasOwn(handler, method)) return null;
  return typeof handler[method] === 'function' ? handler[method] : null;
}

function fault(code, description) {
  return { level: 'error', code, description, faultCode: code, faultString: description };
}

async function answer(message, headers, ctx, origin) {
  const target = message.target;
  const dot = target.lastIndexOf('.');
  const service = dot > 0 ? target.slice(0, dot) : '';
  const method = dot > 0 ? target.slice(dot + 1) : '';
  if (!isSafeName(service) || !/^[A-Za-z0-9_]+$/.test(method)) {
    return { ok: false, value: fault('Server.ResourceNotFound', `bad call name "${target}"`) };
  }
  const args = Array.isArray(message.value) ? message.value : [message.value];
  // A repeated attempt of a signed call gets the first attempt's answer (lib/hostile.js).
  const key = hostile.keyOf(target, args, headers);
  const before = hostile.kept(key, ctx);
  if (before !== undefined) {
    ctx.log(`AMF ${target}: a repeated request, answered as the first`);
    return before;
  }
  const answering = carryOut(target, service, method, args, headers, ctx, origin);
  hostile.keep(key, answering, ctx);
  return answering;
}

async function carryOut(target, service, method, args, headers, ctx, origin) {
  try {
    const remote = remoteMethod(loadHandler(service), method);
    if (remote) return { ok: true, value: await remote(args, ctx, { target, headers, origin }) };
    if (finish.isFinishCall(target)) return { ok: true, value: await finish.answerFinish(target, args, ctx) };
    const fixture = ctx.readFixture(path.join('amf', `${service}.${method}.json`));
    if (fixture !== undefined) return { ok: true, value: fixture };
    return { ok: false, value: fault('Server.ResourceNotFound', `no handler or fixture for ${target}`) };
  } catch (err) {
    ctx.warn(`AMF ${target} failed: ${err.message || err}`);
    return { ok: false, value: fault('Server.Processing', String(err.message || err)) };
  }
}

async function handleAmf(req, res, ctx) {
  let packet;
  try {
    packet = decodePacket(await readBody(req, MAX_BODY));
  } catch (err) {
    res.writeHead(400, { 'Content-Type': 'text/plain' });
    res.end(`bad AMF packet: ${err.message}\n`);
    return;
  }
  const headers = {};
  for (const h of packet.headers) headers[h.name] = h.value;
  const replies = [];
  let spoil = null;
  let held = null;
  for (const m of packet.messages) {
    ctx.log(`AMF ${m.target}`);
    hostile.count(m.target, ctx);
    const rule = hostile.take(m.target, ctx, Array.isArray(m.value) ? m.value : [m.value]);
    let answered;
    if (rule && rule.kind === 'hold') held = held || m.target;
    if (rule && rule.kind === 'hold' && rule.reply !== undefined) {
      answered = { ok: true, value: rule.reply };
    } else if (!rule || rule.kind === 'unreadable' || rule.kind === 'hold') {
      answered = await answer(m, headers, ctx, `http://${req.headers.host || '127.0.0.1'}`);
    } else if (rule.kind === 'reply') {
      answered = { ok: true, value: rule.reply };
    } else if (rule.kind === 'fault') {
      answered = { ok: false, value: fault('Server.Processing', rule.reply || 'Hostile fault') };
    } else if (rule.kind === 'deep') {
      answered = { ok: true, value: hostile.deep(Number(rule.depth || 1000)) };
    } else if (rule.kind === 'huge') {
      answered = { ok: true, value: hostile.huge(rule) };
    }
    if (rule && ['http500', 'never', 'unreadable'].includes(rule.kind)) spoil = spoil || rule.kind;
    if (!answered) answered = { ok: true, value: null };
    replies.push({ target: `${m.response}${answered.ok ? '/onResult' : '/onStatus'}`, response: 'null', value: answered.value });
  }
  if (spoil === 'never') {
    ctx.log('AMF: holding the request without an answer');
    return;
  }
  if (spoil === 'http500') {
    res.writeHead(500, { 'Content-Type': 'text/plain' });
    res.end('hostile server error\n');
    return;
  }
  // Answer in the encoding the client used.
  const amf3 = packet.usedAmf3 || packet.version === 3;
  let out = encodePacket({ version: packet.version, messages: replies }, amf3);
  if (spoil === 'unreadable') out = out.subarray(0, Math.max(1, out.length - 3));
  const send = () => {
    res.writeHead(200, { 'Content-Type': 'application/x-amf', 'Content-Length': out.length });
    res.end(out);
  };
  if (held) {
    ctx.log(`AMF ${held}: carried out, its answer held back`);
    hostile.hold(held, send, ctx);
    return;
  }
  send();
}

module.exports = { handleAmf };
