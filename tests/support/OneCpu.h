#pragma once
// Holds the calling thread, and the threads it starts from then on, to the one CPU it runs on, as a container or a
// taskset holds a process; until release() or its end, when the thread may use again the CPUs it had.
#include <sched.h>

namespace dw::test {

class OneCpu {
 public:
  OneCpu() {
    if (sched_getaffinity(0, sizeof m_was, &m_was) != 0) return;
    cpu_set_t one;
    CPU_ZERO(&one);
    const int cpu = sched_getcpu();
    CPU_SET(cpu < 0 ? 0 : cpu, &one);
    m_held = sched_setaffinity(0, sizeof one, &one) == 0;
  }
  ~OneCpu() { release(); }
  OneCpu(const OneCpu&) = delete;
  OneCpu& operator=(const OneCpu&) = delete;

  bool held() const { return m_held; }
  // The CPUs the thread had before.
  int cpusBefore() const { return CPU_COUNT(&m_was); }
  void release() {
    if (m_held) sched_setaffinity(0, sizeof m_was, &m_was);
    m_held = false;
  }

 private:
  cpu_set_t m_was {};
  bool m_held { false };
};

}  // namespace dw::test
