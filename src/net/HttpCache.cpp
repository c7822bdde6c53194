/*
 * Builds the dotted value that goes out with requests: a counter, how long ago the player last
 * used mouse or keyboard, and a signature, to which apply adds press and movement figures. bind
 * hooks listeners onto the stage, these feed mark and ping, and both write to the one shared State
 * that apply and amf read. open stores the token apply signs with and restarts its counter; close
 * removes the listeners and forgets token and input times.
 */
#include "net/HttpCache.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

#include "com/net/Deployment.h"
#include "com/net/Network.h"
#include "com/utils/DisplayNames.h"
#include "net/ShellServices.h"
#include "platform/crypto/Digest.h"
#include "platform/display/Event.h"
#include "platform/display/Stage.h"
#include "platform/value/Value.h"

namespace dw {
namespace {

using platform::display::EventListenerId;

constexpr int32_t MAX_MOVES = 9999;
constexpr int64_t MAX_GAP = 86400000;
constexpr int64_t REPEAT_MS = 30;

// In the times and counts, -1 means "nothing seen yet" and is sent as "n". n counts the calls of
// apply and an those of amf; the two run separately.
struct State {
  std::string token;
  int32_t n = 0;
  int32_t an = 0;
  int64_t last = -1;
  int32_t x = 0, y = 0;
  int32_t d = 0;
  int32_t span = -1;
  int32_t px = -1;
  int32_t ox = 0, oy = 0;
  int64_t ogap = -1;
  int64_t clickAt = -1;
  std::string wire;
  std::weak_ptr<platform::display::Stage> stage;
  std::vector<EventListenerId> listeners;
};

State& s() {
  static State state;
  return state;
}

// Adds as unsigned because signed overflow is undefined: 2147483647 goes on to -2147483648.
int32_t wrapAdd(int32_t v) { return static_cast<int32_t>(static_cast<uint32_t>(v) + 1u); }

int32_t wholePixel(double v) {
  if (!std::isfinite(v)) return 0;
  return platform::toInt(std::trunc(v));
}

// Does nothing while the known stage lives, so it can be called before each request. With no shell
// or stage yet it returns without a trace, and the next call tries again.
void bind() {
  State& st = s();
  if (!st.stage.expired()) return;
  // The old stage is gone and its listeners with it, so the ids are only forgotten, not removed.
  st.listeners.clear();
  ShellServices* services = shell();
  if (!services) return;
  std::shared_ptr<platform::display::Stage> stage = services->stage();
  if (!stage) return;
  // Touch arrives on our stage as the mouse (the first finger presses), so mouse-down covers touch-begin. Each
  // input is heard once: in the capture phase on its way to an object, or at the stage when it is the target.
  auto both = [&](std::string_view type, const std::function<void(platform::display::Event&)>& fn) {
    st.listeners.push_back(stage->addEventListener(type, fn, true));
    st.listeners.push_back(stage->addEventListener(type, [fn](platform::display::Event& e) {
      if (e.eventPhase() == platform::display::EventPhase::AtTarget) fn(e);
    }));
  };
  both(MouseEvent::MOUSE_DOWN, [](platform::display::Event& e) {
    auto* m = dynamic_cast<MouseEvent*>(&e);
    HttpCache::mark(true, m ? m->stageX : 0, m ? m->stageY : 0);
  });
  both(MouseEvent::MOUSE_MOVE, [](platform::display::Event&) { HttpCache::ping(); });
  // A key counts as input for the idle time and ends the count of moves, but leaves the last press
  // position as it was.
  both(platform::display::KeyboardEvent::KEY_DOWN, [](platform::display::Event&) { HttpCache::mark(false); });
  st.stage = stage;
}

void unbind() {
  State& st = s();
  if (auto stage = st.stage.lock()) {
    for (EventListenerId id : st.listeners) stage->removeEventListener(id);
  }
  st.listeners.clear();
  st.stage.reset();
}

std::string idle() {
  const State& st = s();
  // With the last input at 1000 and the clock at 1250 this gives "250".
  return st.last < 0 ? "n" : std::to_string(Network::now() - st.last);
}

std::string span() {
  const State& st = s();
  return st.span < 0 ? "n" : std::to_string(st.span);
}

std::string previousPress() {
  const State& st = s();
  // Three placeholders keep the number of dotted fields the same until there have been two
  // separate presses.
  if (st.ogap < 0) return "n.n.n";
  return std::to_string(st.ox) + "." + std::to_string(st.oy) + "." + std::to_string(st.ogap);
}

}  // namespace

std::string HttpCache::digest(std::string_view key, std::string_view message) {
  if (key.empty()) return "";
  std::string hex = platform::crypto::hmacSha256Hex(key, message);
  if (hex.size() < TAG_LEN) return "";
  return hex.substr(0, TAG_LEN);
}

// Reduces an address to the bare path that is signed: "host/crew/quit/?a=1" becomes "/crew/quit",
// and an address without a path becomes "/".
std::string HttpCache::route(std::string_view url) {
  size_t from = 0;
  if (size_t scheme = url.find("://"); scheme != std::string_view::npos) from = scheme + 3;
  size_t slash = url.find('/', from);
  std::string r = slash == std::string_view::npos ? "/" : std::string(url.substr(slash));
  if (size_t q = r.find('?'); q != std::string::npos) r.erase(q);
  while (r.size() > 1 && r.back() == '/') r.pop_back();
  if (r.empty()) r = "/";
  return r;
}

// Uses its own counter and the session key given by the caller, not the token from open. Without a
// signing key or session key the signature is empty but its dot stays, as in "3.250.".
std::string HttpCache::amf(std::string_view callName, std::string_view sessionKey) {
  State& st = s();
  st.an = wrapAdd(st.an);
  const int32_t counter = st.an;
  bind();
  std::string signature;
  const std::string& key = Deployment::signingKey();
  if (!key.empty() && !sessionKey.empty()) {
    std::string message =
        "AMF\n" + std::string(callName) + "\n" + std::to_string(counter) + "\n" + std::string(sessionKey);
    signature = digest(key, message);
  }
  return std::to_string(counter) + "." + idle() + "." + signature;
}

platform::HttpHeaders HttpCache::apply(std::string_view url, const platform::HttpHeaders& headers) {
  bind();
  platform::HttpHeaders out = headers;
  State& st = s();
  st.n = wrapAdd(st.n);
  const int32_t counter = st.n;
  // The fields are counter, idle time, x, y, signature, moves, then the earlier press as x, y and
  // gap. Before any input and with nothing to sign with, the first value is "1.n.0.0..n.n.n.n".
  std::string value = std::to_string(counter) + "." + idle() + "." + std::to_string(st.x) + "." + std::to_string(st.y);
  std::string signature;
  const std::string& key = Deployment::signingKey();
  if (!key.empty() && !st.token.empty()) {
    // The counter in the signed text must be the one sent in the value, so both use the copy taken
    // above.
    signature = digest(key, "POST\n" + route(url) + "\n" + std::to_string(counter) + "\n" + st.token);
  }
  value += "." + signature + "." + span() + "." + previousPress();
  st.wire = value;
  out.emplace_back(TAG, value);
  return out;
}

void HttpCache::open(std::string token) {
  State& st = s();
  st.token = std::move(token);
  // apply adds before it reads, so the first request under the new token carries 1.
  st.n = 0;
  bind();
}

void HttpCache::close() {
  unbind();
  State& st = s();
  st.token.clear();
  st.n = 0;
  st.last = st.span = st.px = -1;
  st.ogap = st.clickAt = -1;
  st.d = 0;
}

// The value apply built last; the reference shows the newer one after the next apply.
const std::string& HttpCache::peek() { return s().wire; }

void HttpCache::mark(bool press, double stageX, double stageY) {
  State& st = s();
  const int64_t now = Network::now();
  st.last = now;
  // Once a move has been seen, this is the number of moves since the previous press or key, and
  // may be 0; before that it stays -1.
  st.span = st.px == 0 ? st.d : -1;
  st.d = 0;
  if (!press) return;
  const int32_t x = wholePixel(stageX);
  const int32_t y = wholePixel(stageY);
  // A press on the same pixel less than 30 ms after the last one is taken as the same press. It
  // renews clickAt but does not become the "previous press": presses at 1000 and 1020 on (5,5),
  // then one at 1500 on (9,9), give 5, 5 and a gap of 480.
  const bool repeat = st.clickAt >= 0 && now - st.clickAt < REPEAT_MS && x == st.x && y == st.y;
  if (st.clickAt >= 0 && !repeat) {
    // Must run before x, y and clickAt are overwritten below, since it saves the press they still
    // describe.
    st.ox = st.x;
    st.oy = st.y;
    st.ogap = std::min(MAX_GAP, now - st.clickAt);
  }
  st.clickAt = now;
  st.x = x;
  st.y = y;
}

void HttpCache::ping() {
  State& st = s();
  st.px = 0;
  // The count stops at MAX_MOVES, so long movement without a press cannot overflow it.
  if (st.d < MAX_MOVES) ++st.d;
}

}  // namespace dw
