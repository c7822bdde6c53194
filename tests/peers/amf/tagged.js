'use strict';
// Converts between the library's JavaScript values and the tagged JSON form the C++ tests compare, and frames
// remoting envelopes around the library's value codecs.
const { AMF0 } = require('amf0-ts');
const { AMF3, Stream } = require('amf3-ts');

const aliases = new Map();
function classFor(name) {
  if (!aliases.has(name)) {
    const cls = class {};
    Object.defineProperty(cls, 'name', { value: name.replace(/[^A-Za-z0-9_]/g, '_') });
    aliases.set(name, cls);
    AMF3.registerClassAlias(name, cls);
    AMF0.registerClassAlias(name, cls);
  }
  return aliases.get(name);
}
function aliasOf(value) {
  for (const [name, cls] of aliases) if (Object.getPrototypeOf(value) === cls.prototype) return name;
  return '';
}

// The library refuses class names it has not seen; register them as they come and read again.
function withAliases(fn) {
  for (let i = 0; i < 32; i++) {
    try { return fn(); } catch (e) {
      const m = /unregistered (?:externalizable )?class: '([^']*)'/.exec(e.message);
      if (!m || aliases.has(m[1])) throw e;
      classFor(m[1]);
    }
  }
  return fn();
}

function num(v) {
  if (Number.isNaN(v)) return 'NaN';
  if (v === Infinity) return 'Infinity';
  if (v === -Infinity) return '-Infinity';
  return v;
}
function unnum(v) {
  return v === 'NaN' ? NaN : v === 'Infinity' ? Infinity : v === '-Infinity' ? -Infinity : v;
}

function toTagged(value, seen = new Map()) {
  if (value === undefined) return { t: 'undefined' };
  if (value === null) return { t: 'null' };
  if (typeof value === 'boolean') return { t: 'bool', v: value };
  if (typeof value === 'number') return { t: 'num', v: num(value) };
  if (typeof value === 'string') return { t: 'str', v: value };
  if (value instanceof Date) return { t: 'date', v: value.getTime() };
  if (seen.has(value)) return { t: 'same', n: seen.get(value) };
  seen.set(value, seen.size);
  if (value instanceof Stream) return { t: 'bytes', hex: Buffer.from(value.data).toString('hex') };
  if (value instanceof Int32Array) return { t: 'vint', v: Array.from(value), fixed: !Object.isExtensible(value) };
  if (value instanceof Uint32Array) return { t: 'vuint', v: Array.from(value), fixed: !Object.isExtensible(value) };
  if (value instanceof Float64Array) {
    return { t: 'vdouble', v: Array.from(value, num), fixed: !Object.isExtensible(value) };
  }
  if (Array.isArray(value)) {
    const dense = [];
    for (let i = 0; i < value.length; i++) dense.push(toTagged(value[i], seen));
    const assoc = Object.keys(value).filter((k) => !/^\d+$/.test(k)).map((k) => [k, toTagged(value[k], seen)]);
    return { t: 'array', dense, assoc };
  }
  if (value instanceof Map) return { t: 'dict', entries: [...value].map(([k, v]) => [toTagged(k, seen), toTagged(v, seen)]) };
  return { t: 'obj', class: aliasOf(value), members: Object.keys(value).map((k) => [k, toTagged(value[k], seen)]) };
}

function fromTagged(tag, made = []) {
  switch (tag.t) {
    case 'undefined': return undefined;
    case 'null': return null;
    case 'bool': return tag.v;
    case 'num': return unnum(tag.v);
    case 'str': return tag.v;
    case 'date': return new Date(tag.v);
    case 'same': return made[tag.n];
    case 'bytes': {
      const s = new Stream();
      made.push(s);
      for (const b of Buffer.from(tag.hex, 'hex')) s.writeUnsignedByte(b);
      return s;
    }
    case 'vint': case 'vuint': case 'vdouble': {
      const T = tag.t === 'vint' ? Int32Array : tag.t === 'vuint' ? Uint32Array : Float64Array;
      const v = T.from(tag.v.map(unnum));
      if (tag.fixed) Object.preventExtensions(v);
      made.push(v);
      return v;
    }
    case 'array': {
      const a = [];
      made.push(a);
      for (const [k, v] of tag.assoc) a[k] = fromTagged(v, made);
      tag.dense.forEach((v, i) => { a[i] = fromTagged(v, made); });
      return a;
    }
    case 'dict': {
      const m = new Map();
      made.push(m);
      for (const [k, v] of tag.entries) m.set(fromTagged(k, made), fromTagged(v, made));
      return m;
    }
    case 'obj': {
      const o = tag.class ? new (classFor(tag.class))() : {};
      made.push(o);
      for (const [k, v] of tag.members) o[k] = fromTagged(v, made);
      return o;
    }
    default: throw new Error('unknown tag ' + tag.t);
  }
}

// --- values inside envelopes: AMF0, with the AMF3 switch marker and strict arrays handled here --------------------

function readValue0(bytes, pos) {
  const marker = bytes[pos];
  if (marker === 0x11) {
    const [used, value] = withAliases(() => AMF3.parse(bytes, pos + 1));
    return [pos + 1 + used, value];
  }
  if (marker === 0x0a) {
    const count = bytes.readUInt32BE(pos + 1);
    let p = pos + 5;
    const items = [];
    for (let i = 0; i < count; i++) {
      const [next, v] = readValue0(bytes, p);
      items.push(v);
      p = next;
    }
    return [p, items];
  }
  const [used, value] = withAliases(() => AMF0.parse(bytes, pos));
  return [pos + used, value];
}

function writeValue(value, version, requestBody) {
  if (version !== 3) return Buffer.from(AMF0.stringify(value));
  if (requestBody && Array.isArray(value)) {
    const head = Buffer.alloc(5);
    head[0] = 0x0a;
    head.writeUInt32BE(value.length, 1);
    return Buffer.concat([head, ...value.map((v) => Buffer.concat([Buffer.from([0x11]), Buffer.from(AMF3.stringify(v))]))]);
  }
  return Buffer.concat([Buffer.from([0x11]), Buffer.from(AMF3.stringify(value))]);
}

function utf(s) {
  const b = Buffer.from(s, 'utf8');
  const len = Buffer.alloc(2);
  len.writeUInt16BE(b.length);
  return Buffer.concat([len, b]);
}
function u16(n) { const b = Buffer.alloc(2); b.writeUInt16BE(n); return b; }
function u32(n) { const b = Buffer.alloc(4); b.writeUInt32BE(n); return b; }

// envelope: { version, headers: [{ name, mustUnderstand, value }], messages: [{ target, response, body }] }
function encodeEnvelope(env) {
  const parts = [u16(env.version), u16(env.headers.length)];
  for (const h of env.headers) {
    const v = writeValue(h.value, env.version, false);
    parts.push(utf(h.name), Buffer.from([h.mustUnderstand ? 1 : 0]), u32(v.length), v);
  }
  parts.push(u16(env.messages.length));
  for (const m of env.messages) {
    const v = writeValue(m.body, env.version, m.response !== 'null');
    parts.push(utf(m.target), utf(m.response), u32(v.length), v);
  }
  return Buffer.concat(parts);
}

function decodeEnvelope(bytes) {
  let p = 0;
  const str = () => { const n = bytes.readUInt16BE(p); const s = bytes.toString('utf8', p + 2, p + 2 + n); p += 2 + n; return s; };
  const env = { version: bytes.readUInt16BE(0), headers: [], messages: [] };
  p = 2;
  const hc = bytes.readUInt16BE(p); p += 2;
  for (let i = 0; i < hc; i++) {
    const name = str();
    const mustUnderstand = bytes[p] !== 0; p += 1;
    const length = bytes.readUInt32BE(p); p += 4;
    const [next, value] = readValue0(bytes, p);
    if (length !== 0xffffffff && next - p !== length) throw new Error('header length mismatch');
    p = next;
    env.headers.push({ name, mustUnderstand, value });
  }
  const mc = bytes.readUInt16BE(p); p += 2;
  for (let i = 0; i < mc; i++) {
    const target = str();
    const response = str();
    const length = bytes.readUInt32BE(p); p += 4;
    const [next, body] = readValue0(bytes, p);
    if (length !== 0xffffffff && next - p !== length) throw new Error('body length mismatch');
    p = next;
    env.messages.push({ target, response, body });
  }
  if (p !== bytes.length) throw new Error('stray bytes after the envelope');
  return env;
}

function envelopeToTagged(env) {
  return {
    version: env.version,
    headers: env.headers.map((h) => ({ name: h.name, mustUnderstand: h.mustUnderstand, value: toTagged(h.value) })),
    messages: env.messages.map((m) => ({ target: m.target, response: m.response, body: toTagged(m.body) })),
  };
}
function envelopeFromTagged(t) {
  return {
    version: t.version,
    headers: t.headers.map((h) => ({ name: h.name, mustUnderstand: h.mustUnderstand, value: fromTagged(h.value) })),
    messages: t.messages.map((m) => ({ target: m.target, response: m.response, body: fromTagged(m.body) })),
  };
}

module.exports = {
  AMF0, AMF3, toTagged, fromTagged, withAliases, encodeEnvelope, decodeEnvelope, envelopeToTagged,
  envelopeFromTagged,
};
