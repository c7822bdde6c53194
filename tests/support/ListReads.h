#pragma once
// Reads of a list's first, last or n-th item that fail the test on a list too short for them. A raw `v.back()` or
// `v[0]` of an empty list reads past its end: the test crashes on one machine and reads garbage on another. These
// record a fatal failure at the read's line that names the list as the test wrote it and says what it held
// ("shell->messages has no last item: it is empty"), then end the test by throwing, which GoogleTest reports for the
// test; the failure is recorded first, so that a catch in the client's code on the way cannot hide it.
//   EXPECT_EQ(LAST_OF(shell->messages), "Preview unavailable");
//   const Value& args = ITEM_OF(LAST_OF(calls)->parametersValue(), 0);
// A list is anything with a size (a vector, a deque, a string, a C array, std::array) or a JSON value that is an
// array; a map is not one (read it with at() or find()). A list the test holds is read in place (the read can write
// it); a list made for the read (a function's result) gives a copy of its item, which outlives it.
// scripts/test.d/list-reads.sh refuses the raw reads in tests/.
#include <gtest/gtest.h>

#include <concepts>
#include <cstddef>
#include <iterator>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>

#define FIRST_OF(list) ::dw::test::list_reads::first((list), #list, __FILE__, __LINE__)
#define LAST_OF(list) ::dw::test::list_reads::last((list), #list, __FILE__, __LINE__)
#define ITEM_OF(list, index) ::dw::test::list_reads::item((list), (index), #list, __FILE__, __LINE__)

namespace dw::test {

// Thrown by a read of a list too short for it, once the failure is recorded: it ends the test at the read.
class ShortList : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

namespace list_reads {

template <class L>
concept JsonValue = requires(const L& l) {
  l.is_array();
  l.type_name();
};

// The number of items, or -1 when the value is not a list.
template <class L>
long long length(const L& list) {
  if constexpr (JsonValue<L>)
    return list.is_array() ? static_cast<long long>(list.size()) : -1;
  else
    return static_cast<long long>(std::size(list));
}

[[noreturn]] inline void fail(const std::string& what, const char* file, int line) {
  ::testing::internal::AssertHelper(::testing::TestPartResult::kFatalFailure, file, line, what.c_str()) =
      ::testing::Message();
  throw ShortList(what + " (the test ends at this read)");
}

template <class L>
void need(const L& list, long long least, const std::string& read, const char* name, const char* file, int line) {
  static_assert(
      !requires { typename L::key_type; }, "a map is not a list: read it with at() or find()");
  const long long n = length(list);
  if (n >= least) return;
  std::string held;
  if (n < 0) {
    if constexpr (JsonValue<L>) held = std::string("it is not a list but ") + list.type_name();
  } else {
    held = n == 0 ? "it is empty" : n == 1 ? "it has 1 item" : "it has " + std::to_string(n) + " items";
  }
  fail(std::string(name) + " has no " + read + ": " + held, file, line);
}

// The item itself from a list the test holds; a copy from a list made for the read, which ends with the statement.
template <class L, class Read>
decltype(auto) give(L&& list, Read read) {
  if constexpr (std::is_lvalue_reference_v<L>)
    return read(list);
  else
    return std::remove_cvref_t<decltype(read(list))>(std::move(read(list)));
}

template <class L>
decltype(auto) first(L&& list, const char* name, const char* file, int line) {
  need(list, 1, "first item", name, file, line);
  return give(std::forward<L>(list), [](auto& l) -> decltype(auto) {
    if constexpr (requires { l.front(); })
      return l.front();
    else
      return *std::begin(l);
  });
}

template <class L>
decltype(auto) last(L&& list, const char* name, const char* file, int line) {
  need(list, 1, "last item", name, file, line);
  return give(std::forward<L>(list), [](auto& l) -> decltype(auto) {
    if constexpr (requires { l.back(); })
      return l.back();
    else
      return *std::prev(std::end(l));
  });
}

template <class L, std::integral I>
decltype(auto) item(L&& list, I index, const char* name, const char* file, int line) {
  if constexpr (std::is_signed_v<I>)
    if (index < 0) fail(std::string(name) + " has no item " + std::to_string(index), file, line);
  const auto at = static_cast<std::size_t>(index);
  need(list, static_cast<long long>(at) + 1, "item " + std::to_string(at), name, file, line);
  return give(std::forward<L>(list), [at](auto& l) -> decltype(auto) { return l[at]; });
}

}  // namespace list_reads
}  // namespace dw::test
