'use strict';
// Times the independent library's AMF3 encode and decode on the value bench/amf.cpp uses, and prints
// "<name> <MB/s>" lines. Run by bench/amf-compare.sh.
const { AMF3 } = require('amf3-ts');

// Kept in step with makeReply() in bench/amf.cpp.
function makeReply() {
  const character = { char_id: 123456, name: 'Kagero', level: 60, xp: 1234567, gold: 98765432, tokens: 1234, rank: 3,
    element_1: 'wind', element_2: 'lightning', hair_color: '0x2b1d0e|0x000000', gender: 1 };
  const items = [];
  for (let i = 0; i < 300; i++) {
    items.push({ item_id: 'wpn_' + i, quantity: i % 7, equipped: i % 5 === 0, level: 1 + (i % 60), price: i * 12.5,
      name: 'Item number ' + i });
  }
  const skills = [];
  for (let i = 0; i < 150; i++) skills.push('skill_' + i * 7);
  const stats = [];
  for (let i = 0; i < 100; i++) stats.push(i * 1.25);
  return { status: 1, character, items, skills, stats };
}

function time(name, bytesPerRun, fn) {
  for (let i = 0; i < 50; i++) fn();  // warm up
  let runs = 0;
  const start = process.hrtime.bigint();
  let elapsed = 0;
  while (elapsed < 2e9) {
    fn();
    runs++;
    elapsed = Number(process.hrtime.bigint() - start);
  }
  const mbps = (bytesPerRun * runs) / (elapsed / 1e9) / 1e6;
  console.log(`${name} ${mbps.toFixed(2)} MB/s (${(elapsed / runs / 1e3).toFixed(1)} us per run, ${bytesPerRun} bytes)`);
}

const value = makeReply();
const encoded = Uint8Array.from(AMF3.stringify(value));
time('js_amf3_encode', encoded.length, () => AMF3.stringify(value));
time('js_amf3_decode', encoded.length, () => AMF3.parse(encoded));
