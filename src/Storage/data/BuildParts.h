#pragma once
// Building a large document in parts on threads of their own. A catalogue of thousands of rows builds each part
// into a store of its own and then takes the parts' records in document order on the calling thread, so that the
// table it ends with is the one a single pass would give. On one CPU nothing is split: the work is that of a single
// pass, with no thread started.
#include <cstddef>
#include <functional>

namespace dw::buildParts {

// A document of fewer rows builds in one pass: a thread costs more than such a part saves.
inline constexpr size_t kMinRows = 2000;
// Rows a part takes at least, and the most parts a document is split into: the decoder's workers build several
// files at once, so that a few parts each are enough to keep the CPUs busy without crowding them.
inline constexpr size_t kRowsPerPart = 750;
inline constexpr size_t kMaxParts = 4;

// The CPUs the calling thread may run on (a container or taskset may hold it to fewer than the machine has).
int usableCpus();
// Parts to build a document of `rows` rows in: 1 on one CPU or below kMinRows rows, else one per kRowsPerPart rows,
// at most one per CPU, at most kMaxParts and at most what the calling thread is held to (OnePassHere).
size_t partsFor(size_t rows);

// While one lives, the calling thread builds every document in one pass. The game-data decoder's workers build
// several files at once, one each: a file's parts on threads of their own would only crowd the CPUs the other files
// are decoded on (on a loaded machine the part threads wait for a CPU while the file waits for its parts).
class OnePassHere {
 public:
  OnePassHere();
  ~OnePassHere();
  OnePassHere(const OnePassHere&) = delete;
  OnePassHere& operator=(const OnePassHere&) = delete;

 private:
  bool m_was;
};

// Runs build(p) for every part p below count, on the calling thread and on up to count - 1 threads started for the
// purpose (each takes the next part not yet taken, so that a thread slow to start holds nothing up; with no thread
// to be had, the calling thread builds every part), and take(p) on the calling thread for p = 0, 1, ... in turn,
// each once build(p) has ended. Returns when every part begun has ended. When a build throws, no part after it is
// begun and no take runs from it on; when a take throws, no take follows. The exception of the lowest part is then
// rethrown.
void run(size_t count, const std::function<void(size_t)>& build, const std::function<void(size_t)>& take);

}  // namespace dw::buildParts
