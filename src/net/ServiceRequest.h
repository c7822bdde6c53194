#pragma once
// What the clan and crew clients share: the fixed request headers, request paths whose variable parts are
// percent-encoded, the check values of named fields, and the random texts their battle bodies carry.
//
// A path is built from fixed pieces and segments; a segment is the text form of a value (a typed search, a name,
// an id, an amount), percent-encoded as a URI component, so that "/", "?", "#" or "%" inside it stay part of that
// one segment and never reach another endpoint. A segment that is only "." or ".." would still be read as a step
// up by the server's path rules, so a request holding one is not sent: its callback gets an error instead.
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

#include "net/Http.h"
#include "platform/net/http/HttpClient.h"
#include "platform/value/Value.h"

namespace dw::service {

// One piece of a request path: fixed text as written, or a segment made from a value.
class PathPart {
 public:
  PathPart(const char* fixed) : m_text(fixed) {}  // NOLINT
  static PathPart segment(const platform::Value& value);

  const std::string& text() const { return m_text; }
  bool refused() const { return m_refused; }

 private:
  PathPart() = default;
  std::string m_text;
  bool m_refused { false };
};

// The joined path, or nothing when a segment was refused.
std::optional<std::string> joinPath(std::initializer_list<PathPart> parts);

// "Accept" and "Content-Type" "application/json", "Agent" "Duskwarden " + the build text.
platform::HttpHeaders fixedHeaders();

// POSTs the body to base + path with the headers, or, for a refused path, calls back later with an error and
// sends nothing.
void post(const std::string& base, std::initializer_list<PathPart> path, const platform::Value& body,
          HttpCallback callback, const platform::HttpHeaders& headers, std::string_view service);

// Lower-case hexadecimal MD5 of the values' text forms joined by "|".
std::string checkValue(std::initializer_list<platform::Value> values);

// A random text of letters and digits, from the system's secure random source.
std::string randomText(size_t length);

// The one-instance rule of the service clients: instance() makes the client on first use; making a second one
// while one exists throws; forget() lets the next instance() make a fresh one.
template <typename T>
class OneInstance {
 public:
  static T& instance() {
    if (!s_current) s_owned = std::make_unique<T>();
    return *s_current;
  }
  // The one instance while one exists, without making one.
  static T* current() { return s_current; }
  // One request of the client, kept to be sent by whoever reads its answer (Screen::serve): the client's call (its
  // callback last) with the arguments it is sent with; it goes through the instance of the moment it is sent.
  template <class Call, class... Args>
  static std::function<void(HttpCallback)> request(Call call, Args... args) {
    return [call, args...](HttpCallback done) { (instance().*call)(args..., std::move(done)); };
  }

 protected:
  explicit OneInstance(const char* doubleInstanceError) {
    if (s_current) throw std::logic_error(doubleInstanceError);
    s_current = static_cast<T*>(this);
  }
  ~OneInstance() {
    if (s_current == static_cast<T*>(this)) s_current = nullptr;
  }
  // Deletes the object when instance() made it: nothing of it may be used after.
  void forget() {
    T* self = static_cast<T*>(this);
    if (s_current == self) s_current = nullptr;
    if (s_owned.get() == self) s_owned.reset();
  }

 private:
  static inline T* s_current = nullptr;
  static inline std::unique_ptr<T> s_owned;
};

}  // namespace dw::service
