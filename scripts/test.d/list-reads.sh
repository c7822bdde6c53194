#!/usr/bin/env bash
# No test reads an item of a list it has not checked: in the C++ files of tests/, `.front()`, `.back()` and `[N]`
# (N a number) are refused; a test reads through FIRST_OF, LAST_OF and ITEM_OF (tests/support/ListReads.h), which
# fail the test, naming the list, when it is too short. The rule, read from the text alone:
#  - Comments, strings and character literals are not read, nor `[N]` that declares an array (`char buf[16]`).
#  - An array of a fixed size that the file declares (`int fds[2]`, `std::array<int, 4> rows`, a member
#    `bool upsell[3]`) may be read raw below its size, by its name alone or as a member (`c.upsell[2]`).
#  - A raw read may stay where an ASSERT about that list's length guards it: the ASSERT is a statement of its own
#    (not the body of an `if` without braces), stands before the read in the same block or an enclosing one, names
#    the list by the same text and makes it long enough for the read: ASSERT_EQ(list.size(), N) and ASSERT_GE (N
#    items), ASSERT_GT (N + 1), ASSERT_FALSE(list.empty()) (1), or an ASSERT_TRUE without `||` that holds
#    `!list.empty()` or `list.size() == N` (>=, >), as a wait does. The list is named without a call
#    (`shell->messages`, not `notices()`, whose next call makes a new list), is not read through `->front()`, and
#    the guard ends at a statement that clears, erases, pops, resizes, swaps or assigns it. A change the text does
#    not show (the client emptying a list the test holds) is not seen: such a list is read through the accessors.
# Indexes that are not numbers (`v[i]` in a loop over the list, `value["key"]`) are not this check's business, nor is
# the accessors' own file.
# The check also checks itself: a planted file with a raw `.back()`, `[0]` and `->front()` of unchecked lists must
# be refused at those lines, and its guarded reads and declarations let through.
#   bash scripts/test.d/list-reads.sh [FILE...]          (default: every C++ file of tests/)
#   node scripts/list-reads.js --fix FILE...             (rewrites a file's unchecked reads into the accessors)
set -euo pipefail
cd "$(dirname "$0")/../.."

planted=$(mktemp -d -t dw-list-reads.XXXXXX)
trap 'rm -rf "$planted"' EXIT
cat >"$planted/PlantedTest.cpp" <<'EOF'
TEST(Planted, Reads) {
  std::vector<std::string> messages = shown();
  EXPECT_EQ(messages.back(), "Preview unavailable");
  EXPECT_EQ(calls()[0], "x");
  const char* names[2] = { "a", "b" };
  EXPECT_EQ(names[1], "b");  // .back() in a comment, "[0]" in a text
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[1], messages.front());
  EXPECT_EQ(messages[2], "");
  auto* list = &messages;
  EXPECT_EQ(list->front(), "a");
  EXPECT_EQ(LAST_OF(messages), ITEM_OF(messages, 1));
}
EOF
found=$(node scripts/list-reads.js "$planted/PlantedTest.cpp" || true)
expected="$planted/PlantedTest.cpp:3: messages.back() reads a list it has not checked
$planted/PlantedTest.cpp:4: calls()[0] reads a list it has not checked
$planted/PlantedTest.cpp:9: messages[2] reads a list it has not checked
$planted/PlantedTest.cpp:11: list->front() reads a list it has not checked"
if [[ $found != "$expected" ]]; then
  echo "list-reads: the planted reads were not refused as they should be; the check said:"
  echo "$found"
  exit 1
fi
echo "list-reads: the planted unchecked reads fail the check, its guarded reads pass"

if (( $# > 0 )); then
  files=("$@")
elif git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  mapfile -t files < <(git ls-files 'tests/*.cpp' 'tests/*.h' | grep -vx tests/support/ListReads.h)
else
  mapfile -t files < <(find tests \( -name '*.cpp' -o -name '*.h' \) -not -path '*/node_modules/*' |
                       grep -vx tests/support/ListReads.h)
fi
if ! report=$(node scripts/list-reads.js "${files[@]}"); then
  echo "$report" | head -80
  echo "list-reads: reads of lists the tests have not checked: $(wc -l <<<"$report"); read them with FIRST_OF, LAST_OF" \
    "or ITEM_OF (tests/support/ListReads.h), or assert the list's length first (the rule is at the top of" \
    "scripts/test.d/list-reads.sh; node scripts/list-reads.js --fix FILE rewrites a file's reads)"
  exit 1
fi
echo "list-reads: ${#files[@]} files, no unchecked read of a list"
