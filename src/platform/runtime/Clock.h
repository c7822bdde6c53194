#pragma once
// Time for the game thread. The client uses the real clock; tests use the virtual one and move it by hand, so
// timers, retries and frame ticks are exact and fast.
#include <cstdint>

namespace platform {

class Clock {
 public:
  virtual ~Clock() = default;
  // Milliseconds since an arbitrary start, never going backwards.
  virtual int64_t nowMs() const = 0;
  virtual bool isVirtual() const { return false; }
};

class RealClock final : public Clock {
 public:
  RealClock();
  int64_t nowMs() const override;

 private:
  int64_t m_origin { 0 };
};

class VirtualClock final : public Clock {
 public:
  explicit VirtualClock(int64_t startMs = 0) : m_now(startMs) {}
  int64_t nowMs() const override { return m_now; }
  bool isVirtual() const override { return true; }
  void set(int64_t ms) {
    if (ms > m_now) m_now = ms;
  }
  void advance(int64_t ms) {
    if (ms > 0) m_now += ms;
  }

 private:
  int64_t m_now;
};

// Wall-clock time in milliseconds since 1970, for what the server compares with its own clock.
int64_t epochMs();

}  // namespace platform
