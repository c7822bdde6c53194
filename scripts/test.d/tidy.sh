#!/usr/bin/env bash
# clang-tidy (.clang-tidy at the top of the tree) on the C++ files a change touches, uncommitted and new files
# included. What the change is depends on where the step runs:
# - on a branch that has commits main lacks: everything since its merge base with main (origin/main, else main; or
#   $DW_TIDY_ONTO, the branch it lands on);
# - on main itself (or a commit main already holds): everything since the last commit of main that CI passed, which
#   .ci/last-passed names (the lead writes it there when a submission lands), so that every commit of a submission
#   is checked and not only its last;
# - with DW_TIDY_BASE=COMMIT: everything since that commit.
# A shallow clone lacks the history that says this: the step fetches it (git fetch --unshallow) and fails, saying so,
# where it cannot; it never passes on a change it could not find.
# Only the lines the change adds or edits are reported (most of the tree was written before the check, and the names
# of the game's own design keep their case): a finding there fails the step. A file whose change adds only blank lines and
# includes of headers, or only deletes lines, holds nothing to report and is not run. A header is checked through the file of
# the same name beside it, or else through a file that includes it, or includes a header that does. The compile commands are the build's
# (build/compile_commands.json, or $DW_BUILD_DIR's), less what only g++ reads: its precompiled headers are read as
# plain headers, and a test program's files, which the build compiles in batches, are checked one by one; the fuzz
# targets, which their own steps compile, are read with the flags those give.
# The step also checks itself: a planted file with a finding of each kind must fail.
# A file found clean is remembered in a cache ($DW_TIDY_CACHE, by default ~/.cache/dw-tidy; "none" keeps none) under a
# key made of everything its result depends on: clang-tidy's version, .clang-tidy, the file's compile command, the
# content of every file its compile read (as the build's dependency log lists them, for an object the build holds up
# to date) and the lines of those files that the change asks to check. A run on the same change (CI again on main
# after the next submission lands, a branch checked again) checks only what that key says is new.
#   bash scripts/test.d/tidy.sh [FILE...]     (the files given, every line of them, instead of the change's)
#   DW_TIDY_BASE=HEAD bash scripts/test.d/tidy.sh     (the change since that commit: here, what is not committed)
set -euo pipefail
cd "$(dirname "$0")/../.."
BUILD_DIR=${DW_BUILD_DIR:-build}
TIDY=${CLANG_TIDY:-clang-tidy-14}
command -v "$TIDY" >/dev/null || TIDY=clang-tidy
command -v "$TIDY" >/dev/null || { echo "tidy: clang-tidy is not installed (scripts/install-deps.sh installs it)"; exit 1; }
[[ -f $BUILD_DIR/compile_commands.json ]] ||
  { echo "tidy: no $BUILD_DIR/compile_commands.json (build first: bash scripts/build.sh)"; exit 1; }
work=$(mktemp -d -t dw-tidy.XXXXXX)
trap 'rm -rf "$work"' EXIT

# The planted faults: a copy taken by value, a use after a move and a private member without its m_.
cat >"$work/planted.cpp" <<'EOF'
#include <string>
#include <utility>
#include <vector>
class Planted {
 public:
  int count(std::vector<std::string> names) { return static_cast<int>(names.size()) + m_count; }
  std::size_t moved(std::string text) {
    std::string kept = std::move(text);
    return text.size() + kept.size();
  }

 private:
  int m_count { 0 };
  int held { 0 };
};
EOF
planted=$("$TIDY" --quiet --config-file=.clang-tidy "$work/planted.cpp" -- -std=c++20 2>/dev/null || true)
for check in performance-unnecessary-value-param bugprone-use-after-move readability-identifier-naming; do
  grep -q "\[$check\]" <<<"$planted" || { echo "tidy: the planted file passed $check"; echo "$planted"; exit 1; }
done

# tidy_base: sets base to the commit the change is measured from and base_why to where it comes from; fails, saying
# why, where it cannot tell.
base= base_why=
tidy_base() {
  local onto=${DW_TIDY_ONTO:-main} ref="" merge_base passed
  git rev-parse --is-inside-work-tree >/dev/null 2>&1 || { echo "tidy: not a git clone: no change to check"; return 1; }
  if [[ -n ${DW_TIDY_BASE:-} ]]; then
    base=$(git rev-parse -q --verify "$DW_TIDY_BASE^{commit}") ||
      { echo "tidy: DW_TIDY_BASE=$DW_TIDY_BASE is no commit"; return 1; }
    base_why="DW_TIDY_BASE"
    return 0
  fi
  local remote
  remote=$(git config --get "branch.$(git branch --show-current 2>/dev/null).remote" || git remote | head -1 || true)
  # The merge base and the commit CI passed need the history: a shallow clone fetches the rest of it first.
  if [[ $(git rev-parse --is-shallow-repository) == true ]]; then
    echo "tidy: a shallow clone: fetching its history to find the change"
    if [[ -z $remote ]] || ! git fetch -q --unshallow "$remote" 2>&1; then
      echo "tidy: this clone is shallow and its history could not be fetched (${remote:-no remote}), so the change" \
        "it holds is unknown: clone it whole, or run git fetch --unshallow"
      return 1
    fi
  fi
  # A clone of one branch fetches the one it lands on.
  if [[ -n $remote ]] && ! git rev-parse -q --verify "$onto^{commit}" >/dev/null &&
     ! git rev-parse -q --verify "$remote/$onto^{commit}" >/dev/null; then
    git fetch -q "$remote" "+refs/heads/$onto:refs/remotes/$remote/$onto" 2>&1 || true
  fi
  for ref in ${remote:+"$remote/$onto"} "origin/$onto" "$onto"; do
    git rev-parse -q --verify "$ref^{commit}" >/dev/null && break
    ref=""
  done
  [[ -n $ref ]] || { echo "tidy: no branch $onto to compare with (DW_TIDY_BASE=COMMIT names one)"; return 1; }
  merge_base=$(git merge-base HEAD "$ref") || { echo "tidy: HEAD and $ref share no commit"; return 1; }
  if [[ $merge_base != "$(git rev-parse HEAD)" ]]; then
    base=$merge_base base_why="the merge base with $ref"
    return 0
  fi
  # On main: since the last commit CI passed.
  passed=$(grep -v -E '^[[:space:]]*(#|$)' .ci/last-passed 2>/dev/null | head -1 | tr -d '[:space:]')
  [[ -n $passed ]] || { echo "tidy: on $ref, but .ci/last-passed names no commit that CI passed"; return 1; }
  git rev-parse -q --verify "$passed^{commit}" >/dev/null ||
    { echo "tidy: .ci/last-passed names $passed, which this clone does not have"; return 1; }
  if git merge-base --is-ancestor "$passed" HEAD; then
    base=$(git rev-parse "$passed") base_why="the last commit CI passed, in .ci/last-passed"
  elif git merge-base --is-ancestor HEAD "$passed"; then
    # An older commit of main, which CI has passed since: only what is not committed is new.
    base=$(git rev-parse HEAD) base_why="HEAD, which CI has passed"
  else
    echo "tidy: .ci/last-passed names $passed, which is not on the history of HEAD"
    return 1
  fi
}

if (( $# > 0 )); then
  changed=$(printf '%s\n' "$@")
else
  tidy_base || exit 1
  changed=$( (git diff --name-only --diff-filter=d "$base" --; git ls-files --others --exclude-standard) |
    sort -u)
  echo "tidy: the change since $(git rev-parse --short "$base") ($base_why)"
  # The lines each file's change adds or edits, as clang-tidy's line filter: [{"name": FILE, "lines": [[A, B]]}].
  # A new file counts whole.
  { git diff -U0 --diff-filter=d --no-color --no-ext-diff "$base" -- | awk -v root="$PWD" '
      /^\+\+\+ b\// { file = root "/" substr($0, 7); next }
      /^@@ / { split($3, r, ","); n = (r[2] == "") ? 1 : r[2]; a = substr(r[1], 2) + 0
               if (n > 0 && file != "") printf "%s\t%d\t%d\n", file, a, a + n - 1 }'
    git ls-files --others --exclude-standard | awk -v root="$PWD" '{ printf "%s/%s\t1\t1000000\n", root, $0 }'
  } >"$work/lines"
fi
changed=$(grep -E '\.(cpp|h)$' <<<"$changed" | grep -E '^(src|tests|bench|fixtures|fuzz)/' || true)
if [[ -z $changed ]]; then
  echo "tidy: no C++ file changed"
  exit 0
fi

# The build's compile commands as clang reads them, and the files to run clang-tidy on (a header by a file that
# includes it).
echo "$changed" >"$work/changed"
node - "$BUILD_DIR" "$work" "$PWD" <<'EOF' >"$work/units"
'use strict';
const fs = require('fs');
const path = require('path');
const { execSync } = require('child_process');
const [build, out, root] = process.argv.slice(2);
const db = JSON.parse(fs.readFileSync(path.join(build, 'compile_commands.json'), 'utf8'));
const plain = new Map();
const entries = [];
for (const e of db) {
  // g++'s precompiled header would be refused by clang: a copy of its header, with no .gch beside it, is read instead.
  const command = e.command.replace(/ -include (\S*cmake_pch\.hxx)/, (m, pch) => {
    const full = path.isAbsolute(pch) ? pch : path.join(e.directory, pch);
    if (!plain.has(full)) {
      const copy = path.join(out, 'pch', String(plain.size), 'cmake_pch.hxx');
      fs.mkdirSync(path.dirname(copy), { recursive: true });
      fs.copyFileSync(full, copy);
      plain.set(full, copy);
    }
    return ` -include ${plain.get(full)}`;
  }).replace(/ -Werror\b/g, '').replace(/ -Winvalid-pch\b/g, '');
  const file = path.isAbsolute(e.file) ? e.file : path.join(e.directory, e.file);
  // The object it makes, which the build's dependency log knows by the name the build gives it.
  const object = (e.command.match(/ -o (\S+)/) || [])[1];
  const key = { directory: e.directory, command: e.command, object };
  if (/\/Unity\/unity_\w+_cxx\.cxx$/.test(file)) {
    // A batch of a library or of a test program: each of its files with the batch's command.
    for (const m of fs.readFileSync(file, 'utf8').matchAll(/^#include "(.*)"$/gm)) {
      entries.push({ directory: e.directory, file: m[1], command: command.split(file).join(m[1]),
                     key: { ...key, command: e.command.split(file).join(m[1]) } });
    }
  } else {
    entries.push({ directory: e.directory, file, command, key });
  }
}
// The fuzz targets are compiled by their CI steps (scripts/fuzz.sh), not by the build: they are read as those do.
for (const name of fs.readdirSync(path.join(root, 'fuzz')).filter((f) => f.endsWith('.cpp'))) {
  const file = path.join(root, 'fuzz', name);
  entries.push({ directory: root, file, command: `c++ -std=c++20 -I${path.join(root, 'src')} -c ${file}` });
}
fs.writeFileSync(path.join(out, 'compile_commands.json'),
                 JSON.stringify(entries.map(({ directory, file, command }) => ({ directory, file, command }))));
fs.writeFileSync(path.join(out, 'keys.json'), JSON.stringify(Object.fromEntries(entries.map((e) => [e.file, e.key]))));
const known = new Set(entries.map((e) => e.file));
const units = new Set();
const missing = [];
// A file whose change adds no line but blank ones and includes of headers holds nothing the checks can report on
// (a header's include is reported by no check: an included source file would be, and such a line is checked), and
// one whose change only deletes lines holds none at all: neither is run through clang-tidy for its own sake.
const changedLines = new Map();
if (fs.existsSync(path.join(out, 'lines'))) {
  for (const row of fs.readFileSync(path.join(out, 'lines'), 'utf8').split('\n').filter(Boolean)) {
    const [file, a, b] = row.split('\t');
    if (!changedLines.has(file)) changedLines.set(file, []);
    changedLines.get(file).push([Number(a), Number(b)]);
  }
}
const headerInclude = /^\s*#\s*include\s*(<[^>]*>|"[^"]*\.(h|hh|hpp|hxx)")\s*$/;
let nothingToCheck = 0;
const holdsNothing = (file) => {
  if (!fs.existsSync(path.join(out, 'lines'))) return false;
  const ranges = changedLines.get(file) || [];
  if (!ranges.length) return true;
  const text = fs.readFileSync(file, 'utf8').split('\n');
  return ranges.every(([a, b]) => {
    for (let i = a; i <= Math.min(b, text.length); ++i) {
      const line = text[i - 1];
      if (line.trim() !== '' && !(headerInclude.test(line) && !/\.(c|cc|cpp|cxx)[>"]/.test(line))) return false;
    }
    return true;
  });
};
for (const rel of fs.readFileSync(path.join(out, 'changed'), 'utf8').split('\n').filter(Boolean)) {
  const file = path.join(root, rel);
  if (holdsNothing(file)) {
    ++nothingToCheck;
    continue;
  }
  if (rel.endsWith('.cpp')) {
    if (known.has(file)) units.add(file);
    else missing.push(`${rel}: no compile command (not part of this build)`);
    continue;
  }
  const sibling = file.replace(/\.h$/, '.cpp');
  if (known.has(sibling)) {
    units.add(sibling);
    continue;
  }
  // Includes name a header from its tier's folder (src/clan/X.h as "clan/X.h", tests/support/Y.h as
  // "support/Y.h"), or, from a file beside it, by its own name (tests/coop/CoopFixture.h as "CoopFixture.h").
  const name = rel.split('/').slice(1).join('/');
  const byName = (f) => {
    const text = fs.readFileSync(f, 'utf8');
    return (
      text.includes(`#include "${name}"`) ||
      (path.dirname(f) === path.dirname(file) && text.includes(`#include "${path.basename(file)}"`))
    );
  };
  let includer = [...known].find((f) => fs.existsSync(f) && byName(f));
  if (!includer) {
    // Included only by other headers: a compiled file that includes one of those reads it too.
    const headers = execSync('git ls-files -- "*.h"', { cwd: root, encoding: 'utf8' }).split('\n').filter(Boolean);
    const by = (target) => {
      const tname = target.split('/').slice(1).join('/');
      return (f) => {
        const text = fs.readFileSync(f, 'utf8');
        return text.includes(`#include "${tname}"`) ||
          (path.dirname(f) === path.dirname(path.join(root, target)) && text.includes(`#include "${path.basename(target)}"`));
      };
    };
    const seen = new Set([rel]);
    let layer = [rel];
    for (let depth = 0; depth < 4 && !includer && layer.length; ++depth) {
      const next = [];
      for (const h of layer) {
        const test = by(h);
        includer = [...known].find((f) => fs.existsSync(f) && test(f));
        if (includer) break;
        for (const other of headers)
          if (!seen.has(other) && test(path.join(root, other))) { seen.add(other); next.push(other); }
      }
      layer = next;
    }
  }
  if (includer) units.add(includer);
  else missing.push(`${rel}: no compiled file includes it`);
}
for (const m of missing) console.error(`tidy: skipped ${m}`);
if (nothingToCheck) console.error(`tidy: ${nothingToCheck} files whose change adds no line but includes and blanks`);
process.stdout.write([...units].join('\n') + (units.size ? '\n' : ''));
if (fs.existsSync(path.join(out, 'lines'))) {
  const lines = new Map();
  for (const row of fs.readFileSync(path.join(out, 'lines'), 'utf8').split('\n').filter(Boolean)) {
    const [file, a, b] = row.split('\t');
    if (!lines.has(file)) lines.set(file, []);
    lines.get(file).push([Number(a), Number(b)]);
  }
  // An empty filter would report every line: a change that only deletes lines names a line of none.
  const filter = [...lines].map(([name, ranges]) => ({ name, lines: ranges }));
  fs.writeFileSync(path.join(out, 'filter.json'), JSON.stringify(filter.length ? filter : [{ name: '-', lines: [[0, 0]] }]));
  // Each file's own filter: its lines and those of the changed headers, which are all its check can report on. The
  // whole change's filter is one argument, and a large change passes the system's limit on one argument.
  const crypto = require('crypto');
  const headers = filter.filter((f) => !f.name.endsWith('.cpp'));
  fs.mkdirSync(path.join(out, 'filters'), { recursive: true });
  for (const unit of units) {
    const own = filter.filter((f) => f.name === unit);
    const mine = [...own, ...headers];
    const name = crypto.createHash('sha256').update(unit + '\n').digest('hex').slice(0, 16);
    fs.writeFileSync(path.join(out, 'filters', name + '.json'),
                     JSON.stringify(mine.length ? mine : [{ name: '-', lines: [[0, 0]] }]));
  }
}
EOF
count=$(grep -c . "$work/units" || true)
if (( count == 0 )); then
  echo "tidy: no compiled file to check"
  exit 0
fi

# The cache: each file's key (none where no object that the build holds up to date says what its compile read, and
# such a file is always checked), and the files whose key the cache holds, which need no check.
cache=${DW_TIDY_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/dw-tidy}
[[ $cache == none ]] || mkdir -p "$cache" 2>/dev/null || cache=none
: >"$work/keys"
if [[ $cache != none ]]; then
  "$TIDY" --version >"$work/version"
  node - "$BUILD_DIR" "$work" "$PWD" <<'NODE' >"$work/keys"
'use strict';
const fs = require('fs');
const path = require('path');
const crypto = require('crypto');
const { execFileSync } = require('child_process');
const [build, out, root] = process.argv.slice(2);
const units = fs.readFileSync(path.join(out, 'units'), 'utf8').split('\n').filter(Boolean);
const keys = JSON.parse(fs.readFileSync(path.join(out, 'keys.json'), 'utf8'));
// The lines to check of each file (no list: every line of the files given).
const every = !fs.existsSync(path.join(out, 'lines'));
const ranges = new Map();
if (!every) {
  for (const row of fs.readFileSync(path.join(out, 'lines'), 'utf8').split('\n').filter(Boolean)) {
    const [file, a, b] = row.split('\t');
    if (!ranges.has(file)) ranges.set(file, []);
    ranges.get(file).push([Number(a), Number(b)]);
  }
}
// What each object's compile read, from the build's dependency log; an object compiled with a precompiled header
// also read what the header's own compile read.
const pchObject = (key) => {
  const pch = (key.command.match(/ -include (\S*cmake_pch\.hxx)/) || [])[1];
  return pch && path.relative(path.resolve(build), path.resolve(key.directory, pch)) + '.gch';
};
const objects = new Set();
for (const unit of units) {
  const key = keys[unit];
  if (!key || !key.object) continue;
  objects.add(key.object);
  if (pchObject(key)) objects.add(pchObject(key));
}
const deps = new Map();
if (objects.size) {
  let text = '';
  try {
    text = execFileSync('ninja', ['-C', build, '-t', 'deps', ...objects], { encoding: 'utf8', maxBuffer: 1 << 30 });
  } catch (e) {
    // No dependency log: no key, every file is checked.
  }
  let current = null;
  for (const line of text.split('\n')) {
    const head = line.match(/^(\S.*): #deps \d+/);
    if (head) {
      current = [];
      deps.set(head[1], current);
    } else if (current && /^\s+\S/.test(line)) {
      current.push(path.resolve(build, line.trim()));
    }
  }
}
const digests = new Map();
const digest = (file) => {
  if (!digests.has(file)) {
    try {
      const stat = fs.statSync(file);
      const sha = crypto.createHash('sha256').update(fs.readFileSync(file)).digest('hex');
      digests.set(file, { mtime: stat.mtimeMs, sha });
    } catch (e) {
      digests.set(file, null);
    }
  }
  return digests.get(file);
};
const fixed = [path.join(out, 'version'), path.join(root, '.clang-tidy')].map((f) => fs.readFileSync(f, 'utf8'));
for (const unit of units) {
  const key = keys[unit];
  const read = key && key.object && deps.get(key.object);
  if (!read) continue;
  const pch = pchObject(key);
  if (pch && !deps.has(pch)) continue;
  const files = [...new Set([unit, ...read, ...(pch ? deps.get(pch) : [])])].sort();
  // An object older than a file it read was not built from what is there now: its list may lack a file.
  let made;
  try {
    made = fs.statSync(path.resolve(build, key.object)).mtimeMs;
  } catch (e) {
    continue;
  }
  if (files.some((f) => digest(f) === null || digest(f).mtime > made)) continue;
  const hash = crypto.createHash('sha256');
  hash.update(JSON.stringify([...fixed, key.directory, key.command, every]));
  for (const f of files) hash.update(`${f}\0${digest(f).sha}\0${JSON.stringify(ranges.get(f) || [])}\n`);
  process.stdout.write(`${unit}\t${hash.digest('hex')}\n`);
}
NODE
fi
# The files to check: those whose key the cache lacks.
: >"$work/todo"
cached=0
declare -A key_of=()
while IFS=$'\t' read -r unit key; do key_of[$unit]=$key; done <"$work/keys"
while IFS= read -r unit; do
  key=${key_of[$unit]:-}
  if [[ -n $key && -e $cache/$key ]]; then
    touch "$cache/$key"
    cached=$((cached + 1))
  else
    echo "$unit" >>"$work/todo"
  fi
done <"$work/units"

t0=$SECONDS
# Each file's report apart, so that the cache takes the files found clean; each with its own line filter.
mkdir -p "$work/reports"
export TIDY work
xargs -P "${DW_TIDY_JOBS:-${DW_JOBS:-$(nproc)}}" -d '\n' -n 1 bash -c '
  name=$(sha256sum <<<"$1" | cut -c1-16) rc=0 filter=""
  [[ -f $work/filters/$name.json ]] && filter=--line-filter="$(cat "$work/filters/$name.json")"
  "$TIDY" --quiet -p "$work" --extra-arg=-Wno-unknown-warning-option ${filter:+"$filter"} "$1" \
    >"$work/reports/$name.out" 2>"$work/reports/$name.err" || rc=$?
  echo "$rc" >"$work/reports/$name.rc"' check <"$work/todo" || true
status=0
: >"$work/report"
: >"$work/errors"
while IFS= read -r unit; do
  name=$(sha256sum <<<"$unit" | cut -c1-16)
  rc=$(cat "$work/reports/$name.rc" 2>/dev/null || echo missing)
  cat "$work/reports/$name.out" >>"$work/report" 2>/dev/null || true
  cat "$work/reports/$name.err" >>"$work/errors" 2>/dev/null || true
  if [[ $rc != 0 ]] || grep -qE ': (warning|error):' "$work/reports/$name.out"; then
    status=1
  elif [[ $cache != none && -n ${key_of[$unit]:-} ]]; then
    echo "$unit" >"$cache/${key_of[$unit]}"
  fi
done <"$work/todo"
# What no run has used for a month goes.
[[ $cache == none ]] || find "$cache" -type f -mtime +30 -delete 2>/dev/null || true
findings=$(grep -cE ': (warning|error):' "$work/report" || true)
if (( status != 0 || findings > 0 )); then
  cat "$work/report"
  { grep -v -E '^[0-9]+ warnings? (and [0-9]+ errors? )?generated\.$' "$work/errors" || true; } | head -40
  echo "tidy: $findings findings in the $count files checked (.clang-tidy says which checks run)"
  exit 1
fi
echo "tidy: $count files clean in $((SECONDS - t0)) s ($cached of them known clean to the cache, $cache);" \
  "a planted file with a finding of each kind is refused"
