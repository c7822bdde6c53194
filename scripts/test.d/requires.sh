#!/usr/bin/env bash
# The local server's modules require one another one way only: fails on a require cycle among the modules of
# devserver/. Every require counts, the ones inside functions too (a deferred require only hides a cycle until the
# call), so a cycle is found whether or not it would break the server's start. A require of a name computed at run
# time (a handler by its service name) must be named in the LOADERS table below, with what it may load; a file that
# computes a name the table does not list fails too. Lines that are comments are not read.
# Before the real folder it checks a folder of its own with a planted cycle and a planted unlisted computed require,
# and fails unless it finds both.
#   bash scripts/test.d/requires.sh [folder, default devserver]
set -euo pipefail
cd "$(dirname "$0")/../.."
FOLDER=${1:-devserver}

check() {
  node - "$1" <<'EOF'
'use strict';
const fs = require('fs');
const path = require('path');

// What a module that requires a computed name may load: its path -> patterns of module paths ("*": any name).
const LOADERS = {
  'lib/amfGateway.js': ['handlers/*.js'],
  'lib/channels.js': ['channels/*.js'],
};

const root = path.resolve(process.argv[2]);
const files = [];
(function walk(dir) {
  for (const entry of fs.readdirSync(dir, { withFileTypes: true })) {
    if (entry.name === 'node_modules') continue;
    const full = path.join(dir, entry.name);
    if (entry.isDirectory()) walk(full);
    else if (entry.name.endsWith('.js')) files.push(path.relative(root, full).split(path.sep).join('/'));
  }
})(root);
const known = new Set(files);
const faults = [];

// The module a relative require names, as Node finds it: the file, with ".js", or the folder's index.js.
function resolve(from, spec) {
  const base = path.posix.normalize(path.posix.join(path.posix.dirname(from), spec));
  for (const name of [base, `${base}.js`, `${base}/index.js`]) if (known.has(name)) return name;
  return fs.existsSync(path.join(root, `${base}.json`)) || fs.existsSync(path.join(root, base)) ? null : undefined;
}

function matching(pattern) {
  const re = new RegExp(`^${pattern.split('*').map((p) => p.replace(/[.+?^${}()|[\]\\]/g, '\\$&')).join('[^/]*')}$`);
  return files.filter((f) => re.test(f));
}

// Each module's requires of other modules of the folder: { to, line }.
const edges = new Map();
let count = 0;
for (const file of files) {
  const out = [];
  // Comment lines become blank, so that the lines keep their numbers.
  const text = fs.readFileSync(path.join(root, file), 'utf8').split('\n')
    .map((line) => (/^\s*(\/\/|\/?\*)/.test(line) ? '' : line)).join('\n');
  for (const m of text.matchAll(/(?<![\w$.])require\s*\(\s*(?:'([^']*)'|"([^"]*)"|`([^`$]*)`|(.))/g)) {
    const spec = m[1] ?? m[2] ?? m[3];
    const line = text.slice(0, m.index).split('\n').length;
    if (spec === undefined) {
      if (!LOADERS[file]) faults.push(`${file}:${line}: requires a computed name; name what it may load in LOADERS`);
      else for (const to of LOADERS[file].flatMap(matching)) out.push({ to, line });
      continue;
    }
    if (!spec.startsWith('.')) continue;
    count += 1;
    const to = resolve(file, spec);
    if (to === undefined) faults.push(`${file}:${line}: requires ${spec}, which is not there`);
    else if (to) out.push({ to, line });
  }
  edges.set(file, out);
}

// The cycles: strongly connected groups of modules (Tarjan), each shown as one way round with the require lines.
let next = 0;
const index = new Map();
const low = new Map();
const stack = [];
const onStack = new Set();
const groups = [];
function connect(v) {
  index.set(v, next);
  low.set(v, next);
  next += 1;
  stack.push(v);
  onStack.add(v);
  for (const { to } of edges.get(v)) {
    if (!index.has(to)) {
      connect(to);
      low.set(v, Math.min(low.get(v), low.get(to)));
    } else if (onStack.has(to)) low.set(v, Math.min(low.get(v), index.get(to)));
  }
  if (low.get(v) !== index.get(v)) return;
  const group = [];
  let w;
  do {
    w = stack.pop();
    onStack.delete(w);
    group.push(w);
  } while (w !== v);
  if (group.length > 1 || edges.get(v).some((e) => e.to === v)) groups.push(new Set(group));
}
for (const f of files) if (!index.has(f)) connect(f);

// The shortest way from a module of the group back to it, through the group.
function wayRound(group) {
  const start = [...group].sort()[0];
  const came = new Map();
  const queue = [start];
  while (queue.length) {
    const v = queue.shift();
    for (const e of edges.get(v)) {
      if (!group.has(e.to) || came.has(e.to)) continue;
      came.set(e.to, { from: v, line: e.line });
      if (e.to === start) queue.length = 0;
      else queue.push(e.to);
    }
  }
  const steps = [];
  for (let at = start; ;) {
    const { from, line } = came.get(at);
    steps.unshift(`${from}:${line}`);
    at = from;
    if (at === start) break;
  }
  return `${steps.join(' -> ')} -> ${start}`;
}
for (const group of groups) faults.push(`require cycle of ${group.size} modules: ${wayRound(group)}`);

if (faults.length) {
  console.log(faults.join('\n'));
  process.exit(1);
}
console.log(`requires: ${files.length} modules, ${count} relative requires, no cycle`);
EOF
}

# The check itself: a planted cycle, closed by a require inside a function, and a computed require that LOADERS does
# not name must both fail.
planted=$(mktemp -d -t dw-requires.XXXXXX)
trap 'rm -rf "$planted"' EXIT
mkdir -p "$planted/handlers" "$planted/lib"
printf "'use strict';\nconst { helper } = require('../lib/shared');\nexports.call = () => helper();\n" \
  >"$planted/handlers/Service.js"
printf "'use strict';\nexports.helper = () => 1;\nexports.back = () => require('../handlers/Service').call();\n" \
  >"$planted/lib/shared.js"
printf "'use strict';\nexports.load = (name) => require(\`./\${name}\`);\n" >"$planted/lib/loader.js"
if found=$(check "$planted"); then
  echo "requires: the planted cycle passed the check"
  exit 1
fi
for expected in "require cycle of 2 modules: handlers/Service.js:2 -> lib/shared.js:3 -> handlers/Service.js" \
                "lib/loader.js:2: requires a computed name"; do
  grep -qF "$expected" <<<"$found" || { echo "requires: the check did not report \"$expected\"; it said:"; echo "$found"; exit 1; }
done
echo "requires: the planted cycle and computed require fail as they should"

check "$FOLDER"
