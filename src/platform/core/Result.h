#pragma once
// Expected failures as values: a Result<T> holds either a value or an error message. Use it where a caller must
// decide what follows a failure (a corrupt file, a refused path, bad padding); use assertions for our own bugs.
//
//   Result<Bytes> r = readSomething();
//   if (!r) { Log::warning(r.error()); return; }
//   use(*r);
//
// A function returns a value as it is (`return bytes;`) and a failure with `return fail("what went wrong");`.
// Result<void> carries no value: `return {};` is success. Reading the value of a failed result is a bug (asserted).
#include <cassert>
#include <string>
#include <utility>
#include <variant>

namespace platform {

// The failure side of a Result: one message, written for a log line or the player.
struct Error {
  std::string message;
};

inline Error fail(std::string message) { return Error { std::move(message) }; }

template <class T>
class [[nodiscard]] Result {
 public:
  Result(T value) : m_state(std::in_place_index<0>, std::move(value)) {}  // NOLINT: implicit by design
  Result(Error error) : m_state(std::in_place_index<1>, std::move(error)) {}  // NOLINT

  bool ok() const { return m_state.index() == 0; }
  explicit operator bool() const { return ok(); }

  T& value() & {
    assert(ok());
    return std::get<0>(m_state);
  }
  const T& value() const& {
    assert(ok());
    return std::get<0>(m_state);
  }
  T&& value() && {
    assert(ok());
    return std::get<0>(std::move(m_state));
  }
  T& operator*() & { return value(); }
  const T& operator*() const& { return value(); }
  T&& operator*() && { return std::move(*this).value(); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }

  // The value, or the fallback when this is a failure.
  T valueOr(T fallback) const& { return ok() ? std::get<0>(m_state) : std::move(fallback); }
  T valueOr(T fallback) && { return ok() ? std::get<0>(std::move(m_state)) : std::move(fallback); }

  // The message of a failure; empty for a success.
  const std::string& error() const {
    static const std::string none;
    return ok() ? none : std::get<1>(m_state).message;
  }

 private:
  std::variant<T, Error> m_state;
};

template <>
class [[nodiscard]] Result<void> {
 public:
  Result() = default;
  Result(Error error) : m_failed(true), m_error(std::move(error.message)) {}  // NOLINT

  bool ok() const { return !m_failed; }
  explicit operator bool() const { return ok(); }
  const std::string& error() const { return m_error; }

 private:
  bool m_failed = false;
  std::string m_error;
};

}  // namespace platform
