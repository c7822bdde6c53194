'use strict';
// Line-oriented codec service: one JSON request per line on stdin, one JSON answer per line on stdout.
//   {"op":"decode3"|"decode0","hex":...}          -> {"ok":true,"value":tagged}
//   {"op":"encode3"|"encode0","value":tagged}     -> {"ok":true,"hex":...}
//   {"op":"decodeEnvelope","hex":...}             -> {"ok":true,"envelope":{...tagged values}}
//   {"op":"encodeEnvelope","envelope":{...}}      -> {"ok":true,"hex":...}
// Failures answer {"ok":false,"error":...}.
const readline = require('readline');
const p = require('./tagged');

function handle(req) {
  switch (req.op) {
    case 'decode3': {
      const bytes = Buffer.from(req.hex, 'hex');
      const [used, value] = p.withAliases(() => p.AMF3.parse(bytes, 0));
      if (used !== bytes.length) throw new Error(`read ${used} of ${bytes.length} bytes`);
      return { value: p.toTagged(value) };
    }
    case 'decode0': {
      const bytes = Buffer.from(req.hex, 'hex');
      const [used, value] = p.withAliases(() => p.AMF0.parse(bytes, 0));
      if (used !== bytes.length) throw new Error(`read ${used} of ${bytes.length} bytes`);
      return { value: p.toTagged(value) };
    }
    case 'encode3': return { hex: Buffer.from(p.AMF3.stringify(p.fromTagged(req.value))).toString('hex') };
    case 'encode0': return { hex: Buffer.from(p.AMF0.stringify(p.fromTagged(req.value))).toString('hex') };
    case 'decodeEnvelope': return { envelope: p.envelopeToTagged(p.decodeEnvelope(Buffer.from(req.hex, 'hex'))) };
    case 'encodeEnvelope': return { hex: p.encodeEnvelope(p.envelopeFromTagged(req.envelope)).toString('hex') };
    default: throw new Error('unknown op ' + req.op);
  }
}

const rl = readline.createInterface({ input: process.stdin });
rl.on('line', (line) => {
  let answer;
  try {
    answer = { ok: true, ...handle(JSON.parse(line)) };
  } catch (e) {
    answer = { ok: false, error: String(e && e.message || e) };
  }
  process.stdout.write(JSON.stringify(answer) + '\n');
});
rl.on('close', () => process.exit(0));
