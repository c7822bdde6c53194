#pragma once
// Inflating and parsing of the game-data files for the loader, on worker threads: each file is decoded as soon as
// its download arrives, while the others still download and while earlier files are built on the game thread.
// Results come back to the game thread through the runtime's post(). cancel() (a restarted run) and the decoder's
// end drop every result still to come; a file being decoded at that moment finishes on its worker and its result is
// thrown away there. A file given a stage is also built on its worker into a catalogue apart from the one in use
// (CatalogueStages.h); putting it in place is the caller's, on the game thread.
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "Storage/data/DataTape.h"
#include "platform/runtime/Runtime.h"

namespace dw {

// Builds a parsed document into a catalogue apart and returns the step that puts it in place (empty: no catalogue).
using BuildStage = std::function<std::function<void()>(TapeView)>;

struct DecodedFile {
  std::function<void()> publish;  // for a file built here: puts its catalogue in place (game thread)
  TapePtr tape;  // the parsed document, for a file parsed but not built here
  std::string text;  // the inflated text, for a file that is not parsed here (the web build's item rows)
  std::string error;  // why the file cannot be built ("does not inflate: ...", "does not parse: ...")
  bool ok() const { return error.empty(); }
};

// The game-data reader first; a second, independent reader when it refuses the text (or only the second one).
// padded: DataTape::kPadding bytes past the text may be read.
struct ParsedDocument {
  TapePtr tape;
  std::string error;
};
ParsedDocument parseGameDataDocument(std::string_view text, bool secondReaderOnly, bool padded = false);

// Inflates a downloaded body and, when asked, parses it and, given a stage, builds it (the document then goes). A
// body that inflates to more than maxText bytes is refused as soon as it passes them.
DecodedFile decodeGameDataFile(std::string body, bool parse, size_t maxText, const BuildStage& stage = {});

class GameDataDecoder {
 public:
  // The largest game-data text a worker inflates.
  static constexpr size_t MAX_TEXT_BYTES = size_t(32) << 20;

  using Done = std::function<void(DecodedFile)>;

  // Results are posted to runtime, which must outlive the decoder. workers: the files of this decoder decoded at
  // once. The threads are the process's, shared by every decoder and kept once made (on first use, as many as the
  // most workers a decoder has asked for), so that their memory stays warm from one decoder to the next.
  explicit GameDataDecoder(platform::Runtime& runtime, int workers = defaultWorkers());
  ~GameDataDecoder();
  GameDataDecoder(const GameDataDecoder&) = delete;
  GameDataDecoder& operator=(const GameDataDecoder&) = delete;

  // Queues a body; done runs on the game thread with the result, unless cancel() or the decoder's end comes first.
  // A free worker takes the largest waiting body (files of one size: the lowest rank, the one built first). stage
  // runs on the worker.
  void decode(size_t rank, std::string body, bool parse, Done done, BuildStage stage = {});
  // Drops the files not yet started and every result still to come.
  void cancel();

  // Workers used when none is given: the cores this process may use, less the game thread's, at most MAX_WORKERS.
  static int defaultWorkers();
  static constexpr int MAX_WORKERS = 4;

 private:
  struct State;
  class Pool;
  std::shared_ptr<State> m_state;
};

}  // namespace dw
