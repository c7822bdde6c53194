#!/usr/bin/env bash
# Every C++ file of the project is formatted as .clang-format says; a file that differs fails the step with the
# lines clang-format would change. The step also checks itself: a planted misformatted copy of a file must fail.
#   bash scripts/test.d/format.sh            (format a file: clang-format -i FILE)
set -euo pipefail
cd "$(dirname "$0")/../.."
FORMAT=${CLANG_FORMAT:-clang-format}
command -v "$FORMAT" >/dev/null || { echo "format: $FORMAT is not installed (scripts/install-deps.sh installs it)"; exit 1; }

files() {
  if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    git ls-files '*.h' '*.cpp' '*.hpp' '*.cc'
  else
    find src tests bench fuzz fixtures \( -name '*.h' -o -name '*.cpp' \) -not -path '*/node_modules/*'
  fi | grep -v '/node_modules/'
}

# The planted fault: a file whose lines clang-format would join must be refused.
planted=$(mktemp -d -t dw-format.XXXXXX)
trap 'rm -rf "$planted"' EXIT
cp .clang-format "$planted/"
printf 'int f(int a)\n{\n  return a  +  1;\n}\n' >"$planted/planted.cpp"
if "$FORMAT" --dry-run --Werror "$planted/planted.cpp" 2>/dev/null; then
  echo "format: a planted misformatted file passed the check"
  exit 1
fi

report=$(files | xargs -P "$(nproc)" -n 40 "$FORMAT" --dry-run --Werror 2>&1 || true)
if [ -n "$report" ]; then
  echo "$report" | head -60
  faults=$(echo "$report" | grep -E '^[^ ]+:[0-9]+:[0-9]+: error' || true)
  echo "format: $(echo "$faults" | wc -l) places in $(echo "$faults" | cut -d: -f1 | sort -u | wc -l) files differ" \
    "from .clang-format (clang-format -i FILE formats one)"
  exit 1
fi
echo "format: $(files | wc -l) files as .clang-format says; a planted misformatted file is refused"
