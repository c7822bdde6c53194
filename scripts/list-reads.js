'use strict';
// Finds the reads of a list's first, last or n-th item in C++ files that do not check the list's length, by the rule
// at the top of scripts/test.d/list-reads.sh, which runs it over the tests.
//   node scripts/list-reads.js FILE...        prints each unchecked read; fails when there is one
//   node scripts/list-reads.js --fix FILE...  rewrites them into the accessors of tests/support/ListReads.h instead:
//                                             `x.back()` LAST_OF(x), `p->front()` FIRST_OF(*p), `x[2]` ITEM_OF(x, 2)
const fs = require('fs');

// The text with comments, strings and character literals blanked (the same length, the same lines).
function mask(text) {
  const out = text.split('');
  const blank = (from, to) => {
    for (let i = from; i < to; i += 1) if (out[i] !== '\n') out[i] = ' ';
  };
  let i = 0;
  while (i < text.length) {
    const c = text[i];
    if (c === '/' && text[i + 1] === '/') {
      const end = text.indexOf('\n', i);
      const stop = end < 0 ? text.length : end;
      blank(i, stop);
      i = stop;
    } else if (c === '/' && text[i + 1] === '*') {
      const end = text.indexOf('*/', i + 2);
      const stop = end < 0 ? text.length : end + 2;
      blank(i, stop);
      i = stop;
    } else if (c === 'R' && text[i + 1] === '"' && !/[\w]/.test(text[i - 1] || ' ')) {
      const open = text.indexOf('(', i + 2);
      const delimiter = text.slice(i + 2, open);
      const end = text.indexOf(`)${delimiter}"`, open);
      const stop = end < 0 ? text.length : end + delimiter.length + 2;
      blank(i + 1, stop);
      i = stop;
    } else if (c === '"' || (c === "'" && !/[0-9a-fA-F]/.test(text[i - 1] || ' '))) {
      // A quote after a digit is a digit separator (1'000), not a character literal.
      let j = i + 1;
      while (j < text.length && text[j] !== c && text[j] !== '\n') j += text[j] === '\\' ? 2 : 1;
      blank(i + 1, j);
      i = j + 1;
    } else i += 1;
  }
  return out.join('');
}

const KEYWORDS = new Set(['return', 'case', 'throw', 'co_return', 'co_yield', 'co_await', 'else', 'do', 'and', 'or',
  'not', 'sizeof', 'typeid', 'decltype', 'alignof', 'noexcept', 'if', 'while', 'for', 'switch']);
const TYPE_KEYWORDS = new Set(['new', 'int', 'char', 'bool', 'double', 'float', 'long', 'short', 'unsigned',
  'signed', 'auto', 'void', 'const', 'constexpr', 'static', 'inline', 'volatile', 'mutable', 'thread_local']);
const OPEN = { ')': '(', ']': '[', '}': '{', '>': '<' };

// The position of the bracket that opens the one closing at `at`, or -1.
function opening(m, at) {
  const close = m[at];
  const open = OPEN[close];
  let depth = 0;
  for (let i = at; i >= 0; i -= 1) {
    if (m[i] === close) depth += 1;
    else if (m[i] === open) {
      depth -= 1;
      if (depth === 0) return i;
    } else if (close === '>' && /[;{}()=|&!?]/.test(m[i]) && !(m[i] === '&' && /[\w\s&*<,]/.test(m[i - 1]))) {
      return -1;  // not template arguments: a comparison
    }
  }
  return -1;
}

function skipSpaceBack(m, i) {
  while (i >= 0 && /\s/.test(m[i])) i -= 1;
  return i;
}

// The start of the postfix expression that ends just before `end` (the receiver of a read), or -1.
function receiverStart(m, end) {
  let i = skipSpaceBack(m, end - 1);
  let start = -1;
  for (;;) {
    if (i < 0) break;
    const c = m[i];
    if (c === ')' || c === ']' || c === '}') {
      const o = opening(m, i);
      if (o < 0) return -1;
      start = o;
      i = skipSpaceBack(m, o - 1);
      // A group in parentheses is whole unless a name, a call, an index or template arguments lead into it.
      if (c === ')' && !(i >= 0 && /[\w)\]>]/.test(m[i]))) break;
      if (c === ']' && !(i >= 0 && /[\w)\]>]/.test(m[i]))) return start;  // a lambda's captures
      continue;
    }
    if (c === '>' && m[i - 1] !== '-') {
      const o = opening(m, i);
      if (o < 0) break;
      const before = skipSpaceBack(m, o - 1);
      if (!(before >= 0 && /\w/.test(m[before]))) break;
      i = before;
      continue;
    }
    if (/\w/.test(c)) {
      let j = i;
      while (j >= 0 && /\w/.test(m[j])) j -= 1;
      const word = m.slice(j + 1, i + 1);
      if (KEYWORDS.has(word) || (TYPE_KEYWORDS.has(word) && start >= 0)) break;
      start = j + 1;
      i = skipSpaceBack(m, j);
      if (i >= 1 && m[i] === '.' && !/\d/.test(word[0])) i = skipSpaceBack(m, i - 1);
      else if (i >= 1 && m[i] === '>' && m[i - 1] === '-') i = skipSpaceBack(m, i - 2);
      else if (i >= 1 && m[i] === ':' && m[i - 1] === ':') i = skipSpaceBack(m, i - 2);
      else break;
      continue;
    }
    break;
  }
  return start;
}

// Whether the `[N]` whose receiver starts at `start` declares an array (`char buf[16]`, `new int[4]`, `int in[2],
// out[2]`, `const char* links[6][2]`).
function declares(m, start, receiver) {
  const name = receiver.replace(/(\[\d*\])+$/, '');
  if (!/^\w+$/.test(name)) return false;
  if (TYPE_KEYWORDS.has(name)) return true;
  let i = skipSpaceBack(m, start - 1);
  // An array of pointers (`Value* rows[2]`) after a word that names a type; after any other word, `*` multiplies.
  let pointers = false;
  while (i >= 0 && m[i] === '*') {
    pointers = true;
    i = skipSpaceBack(m, i - 1);
  }
  if (i < 0) return false;
  if (/\w/.test(m[i])) {
    let j = i;
    while (j >= 0 && /\w/.test(m[j])) j -= 1;
    const word = m.slice(j + 1, i + 1);
    if (/^\d/.test(word) || KEYWORDS.has(word)) return false;
    return !pointers || TYPE_KEYWORDS.has(word) || /^[A-Z]|_t$/.test(word) || m[j - 1] === ':';
  }
  // A later declarator of a declaration: the statement so far is a type and declarators, each ending at a comma.
  if (m[i] === ',') {
    let j = i;
    while (j >= 0 && !/[;{}()]/.test(m[j])) j -= 1;
    const declarator = String.raw`[*&\s]*\w+\s*(?:\[\d*\]\s*)*`;
    return new RegExp(String.raw`^\s*[\w:<>\s]*?\w[\s*&]+\w+\s*(?:\[\d*\]\s*)+(?:,${declarator})*,$`).test(m.slice(j + 1, i + 1));
  }
  // `std::array<int, 3> a[2]`: template arguments before the name.
  return m[i] === '>' && m[i - 1] !== '-' && opening(m, i) >= 0;
}

// The arrays of a fixed size that the file declares, by name: their sizes, outermost first (`int fds[2]` [2],
// `const char* links[6][2]` [6, 2], `std::array<int, 4> rows` [4]).
function fixedArrays(m) {
  const out = new Map();
  for (const hit of m.matchAll(/\b(\w+)\s*((?:\[\s*\d+\s*\]\s*)+)/g)) {
    if (!declares(m, hit.index, squeeze(hit[0]))) continue;
    out.set(hit[1], [...hit[2].matchAll(/\d+/g)].map((d) => Number(d[0])));
  }
  for (const hit of m.matchAll(/\bstd::array\s*<[^<>;]*?,\s*(\d+)\s*>\s*(\w+)\s*[;={(]/g)) out.set(hit[2], [Number(hit[1])]);
  return out;
}

// Whether `[index]` after the receiver reads inside an array of a fixed size that the file declares: the receiver
// names it (alone, or as a member after `.` or `->`), followed by as many indexes as come before this dimension.
function withinArray(arrays, receiver, index) {
  const hit = /(?:^|\.|->)(\w+)((?:\[[^\[\]]*\])*)$/.exec(receiver);
  if (!hit || !arrays.has(hit[1])) return false;
  const dimension = (hit[2].match(/\[/g) || []).length;
  const sizes = arrays.get(hit[1]);
  return dimension < sizes.length && index < sizes[dimension];
}

// The text without its spaces, but for one between two words (`return list.size()`).
const squeeze = (s) => s.replace(/\s+/g, (space, at, all) => (/\w/.test(all[at - 1] || '') &&
  /\w/.test(all[at + space.length] || '') ? ' ' : ''));
const number = String.raw`(?:\d+[uUlLzZ]*|size_t\{\d+\}|static_cast<size_t>\(\d+\))`;
const count = (s) => Number(/\d+/.exec(s)[0]);

// The matching closing parenthesis of the one opening at `at`.
function closing(m, at) {
  let depth = 0;
  for (let i = at; i < m.length; i += 1) {
    if (m[i] === '(') depth += 1;
    else if (m[i] === ')') {
      depth -= 1;
      if (depth === 0) return i;
    }
  }
  return -1;
}

// The arguments of a call's parentheses split at their top-level commas (found in the masked text `m`, taken from
// the text `t` of the same length), without their spaces.
function args(m, t) {
  const out = [];
  let depth = 0;
  let from = 0;
  for (let i = 0; i < m.length; i += 1) {
    if ('([{'.includes(m[i])) depth += 1;
    else if (')]}'.includes(m[i])) depth -= 1;
    else if (m[i] === ',' && depth === 0) {
      out.push(t.slice(from, i));
      from = i + 1;
    }
  }
  out.push(t.slice(from));
  return out.map(squeeze);
}

// The lengths an ASSERT makes sure of: [{ list, least }].
function guarded(macro, m, t) {
  const a = args(m, t);
  const sized = (x) => (/^(.*)\.size\(\)$/.exec(x) || [])[1];
  const literal = new RegExp(`^${number}$`);
  const out = [];
  const pair = (x, y, plus) => {
    if (sized(x) && literal.test(y)) out.push({ list: sized(x), least: count(y) + plus });
  };
  if (macro === 'EQ' && a.length === 2) {
    pair(a[0], a[1], 0);
    pair(a[1], a[0], 0);
  } else if (macro === 'GE' && a.length === 2) pair(a[0], a[1], 0);
  else if (macro === 'GT' && a.length === 2) pair(a[0], a[1], 1);
  else if (macro === 'LE' && a.length === 2) pair(a[1], a[0], 0);
  else if (macro === 'LT' && a.length === 2) pair(a[1], a[0], 1);
  else if (macro === 'FALSE' && a.length === 1 && /^[^!]*\.empty\(\)$/.test(a[0]))
    out.push({ list: a[0].slice(0, -'.empty()'.length), least: 1 });
  else if (macro === 'TRUE' && a.length === 1 && !a[0].includes('||')) {
    const s = a[0];
    for (const m of s.matchAll(/(?:^|[^\w.>:)\]])!((?:[\w.:]|->|\[\w*\])+)\.empty\(\)/g)) out.push({ list: m[1], least: 1 });
    const cmp = new RegExp(`(?:^|[^\\w.>:)\\]])((?:[\\w.:]|->|\\[\\w*\\])+)\\.size\\(\\)(==|>=|>)(${number})`, 'g');
    for (const m of s.matchAll(cmp)) out.push({ list: m[1], least: count(m[3]) + (m[2] === '>' ? 1 : 0) });
  }
  return out.filter((g) => !/[\w)\]>]\(/.test(g.list) && !g.list.startsWith('('));
}

// The end of the block that holds position `at`.
function blockEnd(m, at) {
  let depth = 0;
  for (let i = at; i < m.length; i += 1) {
    if (m[i] === '{') depth += 1;
    else if (m[i] === '}') {
      if (depth === 0) return i;
      depth -= 1;
    }
  }
  return m.length;
}

function guards(m, text) {
  const out = [];
  for (const hit of m.matchAll(/\bASSERT_(EQ|GE|GT|LE|LT|TRUE|FALSE)\s*\(/g)) {
    const before = skipSpaceBack(m, hit.index - 1);
    // A statement of its own: not the body of an if, a loop or an else without braces.
    if (before >= 0 && !/[;{}:]/.test(m[before])) continue;
    const open = hit.index + hit[0].length - 1;
    const close = closing(m, open);
    if (close < 0) continue;
    for (const g of guarded(hit[1], m.slice(open + 1, close), text.slice(open + 1, close))) out.push({ ...g, from: close, to: blockEnd(m, close) });
  }
  return out;
}

function changes(m, list, from, to) {
  const name = list.replace(/[.*+?^${}()|[\]\\]/g, '\\$&').replace(/->/g, '\\s*->\\s*').replace(/\\\./g, '\\s*\\.\\s*');
  const re = new RegExp(`(?<![\\w.>])${name}\\s*(?:(?:\\.|->)\\s*(?:clear|erase|pop_back|pop_front|resize|swap|assign)\\s*\\(|=(?!=))`);
  return re.test(m.slice(from, to));
}

// The unchecked reads of a text: { at, end, start, receiver, index (null for front/back), kind, line }.
function reads(text) {
  const m = mask(text);
  const found = [];
  const gs = guards(m, text);
  const re = /(\.|->)\s*(front|back)\s*\(\s*\)|\[\s*(\d+)[uUlLzZ]*\s*\]/g;
  const arrays = fixedArrays(m);
  for (const hit of m.matchAll(re)) {
    if (hit[3] !== undefined && m[hit.index - 1] === '[') continue;
    const start = receiverStart(m, hit.index);
    if (start < 0) continue;
    const receiver = text.slice(start, hit.index).trim();
    if (!receiver || !/[\w)\]}]$/.test(squeeze(m.slice(start, hit.index)))) continue;
    if (hit[3] !== undefined && declares(m, start, squeeze(m.slice(start, hit.index)))) continue;
    if (hit[3] !== undefined && withinArray(arrays, squeeze(m.slice(start, hit.index)), Number(hit[3]))) continue;
    const least = hit[3] !== undefined ? Number(hit[3]) + 1 : 1;
    const list = squeeze(text.slice(start, hit.index));
    // A read through `->` reads the list a pointer names: always through the accessors.
    const guard = hit[1] !== '->' && gs.find((g) => g.list === list && g.least >= least && g.from < hit.index &&
      hit.index < g.to && !changes(text, g.list, g.from, hit.index));
    if (guard) continue;
    found.push({
      at: hit.index,
      end: hit.index + hit[0].length,
      start,
      receiver,
      arrow: hit[1] === '->',
      kind: hit[2] || 'item',
      index: hit[3] !== undefined ? hit[0].slice(1, -1).trim() : null,
      line: text.slice(0, hit.index).split('\n').length,
    });
  }
  return found;
}

// Whether a comma stands outside parentheses (inside template arguments or braces), where it would end a macro's
// argument.
function topComma(s) {
  let depth = 0;
  for (const c of s) {
    if (c === '(') depth += 1;
    else if (c === ')') depth -= 1;
    else if (c === ',' && depth === 0) return true;
  }
  return false;
}

// The text with its unchecked reads rewritten into the accessors, the leftmost first (a read inside the receiver of
// another is rewritten before it).
function fix(text) {
  let n = 0;
  for (;;) {
    const [r] = reads(text);
    if (!r) return { text, n };
    let receiver = r.arrow ? `*${r.receiver}` : r.receiver;
    // (*list) needs no parentheses of its own in the accessor's; a comma outside parentheses would split the
    // macro's arguments.
    const group = /^\((.*)\)$/s.exec(receiver);
    if (group && opening(receiver, receiver.length - 1) === 0 && !topComma(group[1])) receiver = group[1];
    else if (topComma(receiver)) receiver = `(${receiver})`;
    const call = r.kind === 'item' ? `ITEM_OF(${receiver}, ${r.index})` : `${r.kind === 'front' ? 'FIRST' : 'LAST'}_OF(${receiver})`;
    text = text.slice(0, r.start) + call + text.slice(r.end);
    n += 1;
  }
}

module.exports = { reads, fix, mask };

if (require.main === module) {
  const argv = process.argv.slice(2);
  const fixing = argv[0] === '--fix';
  const files = fixing ? argv.slice(1) : argv;
  let total = 0;
  for (const file of files) {
    const text = fs.readFileSync(file, 'utf8');
    if (fixing) {
      const { text: fixed, n } = fix(text);
      if (n) fs.writeFileSync(file, fixed);
      total += n;
      continue;
    }
    for (const r of reads(text)) {
      const what = r.kind === 'item' ? `[${r.index}]` : `${r.arrow ? '->' : '.'}${r.kind}()`;
      console.log(`${file}:${r.line}: ${r.receiver.replace(/\s+/g, ' ')}${what} reads a list it has not checked`);
      total += 1;
    }
  }
  if (fixing) console.log(`rewrote ${total} reads`);
  process.exit(!fixing && total ? 1 : 0);
}
