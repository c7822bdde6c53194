// AMF remoting envelopes. The values inside come from the npm codecs (amf0-ts, amf3-ts); this file only walks the
// envelope: version, headers, messages, and the two AMF0 markers those codecs leave out (strict array, and the
// switch to AMF3 that remoting clients put in front of every AMF3 value).
'use strict';
const { AMF0 } = require('amf0-ts');
const { AMF3 } = require('amf3-ts');

const STRICT_ARRAY = 0x0a;
const AVMPLUS = 0x11;

class Reader {
  constructor(buf) {
    this.buf = buf;
    this.pos = 0;
    this.usedAmf3 = false;
  }
  need(n) {
    if (this.pos + n > this.buf.length) throw new Error(`truncated AMF packet at byte ${this.pos}`);
  }
  u8() { this.need(1); return this.buf.readUInt8(this.pos++); }
  u16() { this.need(2); const v = this.buf.readUInt16BE(this.pos); this.pos += 2; return v; }
  u32() { this.need(4); const v = this.buf.readUInt32BE(this.pos); this.pos += 4; return v; }
  utf() {
    const n = this.u16();
    this.need(n);
    const s = this.buf.toString('utf8', this.pos, this.pos + n);
    this.pos += n;
    return s;
  }
  value() {
    this.need(1);
    const marker = this.buf[this.pos];
    if (marker === STRICT_ARRAY) {
      this.pos++;
      const count = this.u32();
      if (count > this.buf.length - this.pos) throw new Error(`strict array of ${count} items in a short packet`);
      const out = [];
      for (let i = 0; i < count; i++) out.push(this.value());
      return out;
    }
    if (marker === AVMPLUS) {
      this.usedAmf3 = true;
      const [used, v] = AMF3.parse(this.buf, this.pos + 1);
      this.pos += 1 + used;
      return v;
    }
    const [used, v] = AMF0.parse(this.buf, this.pos);
    if (!used) throw new Error(`AMF0 value at byte ${this.pos} not read`);
    this.pos += used;
    return v;
  }
}

// Buffer -> { version, headers: [{name, mustUnderstand, value}], messages: [{target, response, value}], usedAmf3 }.
// Throws a plain Error on a malformed packet.
function decodePacket(buf) {
  const r = new Reader(buf);
  const version = r.u16();
  const headers = [];
  for (let n = r.u16(); n > 0; n--) {
    const name = r.utf();
    const mustUnderstand = r.u8() !== 0;
    r.u32();  // length; often 0xFFFFFFFF, the value itself tells where it ends
    headers.push({ name, mustUnderstand, value: r.value() });
  }
  const messages = [];
  for (let n = r.u16(); n > 0; n--) {
    const target = r.utf();
    const response = r.utf();
    r.u32();
    messages.push({ target, response, value: r.value() });
  }
  return { version, headers, messages, usedAmf3: r.usedAmf3 };
}

function utfBytes(s) {
  const body = Buffer.from(s, 'utf8');
  const len = Buffer.alloc(2);
  len.writeUInt16BE(body.length);
  return Buffer.concat([len, body]);
}

function encodeValue(value, amf3) {
  if (amf3) return Buffer.concat([Buffer.from([AVMPLUS]), Buffer.from(AMF3.stringify(value))]);
  return Buffer.from(AMF0.stringify(value));
}

// { version, messages: [{target, response, value}] }, amf3 -> Buffer. Values are written as AMF3 behind the switch
// marker when amf3 is set, as AMF0 otherwise.
function encodePacket({ version, messages }, amf3) {
  const parts = [];
  const head = Buffer.alloc(6);
  head.writeUInt16BE(version);
  head.writeUInt16BE(0, 2);  // no headers
  head.writeUInt16BE(messages.length, 4);
  parts.push(head);
  for (const m of messages) {
    const value = encodeValue(m.value, amf3);
    const len = Buffer.alloc(4);
    len.writeUInt32BE(value.length);
    parts.push(utfBytes(m.target), utfBytes(m.response), len, value);
  }
  return Buffer.concat(parts);
}

module.exports = { decodePacket, encodePacket };
