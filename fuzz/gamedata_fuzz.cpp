// Fuzz target for the game-data reader (simdjson's structural index read into a tape): any text must end in a tape or
// an error, never a crash, a hang or unbounded memory. The reader is checked against a second JSON reader: both accept
// the same texts (except nesting deeper than the reader allows) and read the same document from them; the bounded
// fallback refuses that nesting too. A text read from a buffer with room past its end reads as it does alone. A
// parsed tape must also copy into another tape unchanged, and look-ups by member name must find the last member of
// that name. Each parsed tape is handed back, so every input is read into the memory of the one before.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "Storage/data/DataTape.h"

using dw::DataTape;
using dw::TapeView;

namespace {

[[noreturn]] void fail(const char* what, std::string_view text) {
  std::fprintf(stderr, "%s\ninput: %.*s\n", what, static_cast<int>(text.size()), text.data());
  std::abort();
}

void walk(TapeView view, int budget) {
  if (budget <= 0) return;
  if (view.isObject()) {
    view.forEachMember([&](std::string_view key, TapeView value) {
      TapeView found = view.member(key);
      if (!found || found.toValue() != view.toValue()[std::string(key)]) std::abort();
      walk(value, budget - 1);
    });
  } else if (view.isArray()) {
    view.forEachValue([&](TapeView value) { walk(value, budget - 1); });
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  DataTape::ParseResult ours = DataTape::parse(text);
  // The decoder lends the reader room past the end of the text, holding whatever was there before: the reader must
  // read none of it. The room is filled with bytes that would change the document if they were read.
  {
    static constexpr char kFillers[] = "]}\"0e ,x";
    std::string roomy(text);
    roomy.append(DataTape::kPadding, kFillers[size % (sizeof kFillers - 1)]);
    DataTape::ParseResult padded = DataTape::parse(std::string_view(roomy.data(), size), true);
    if (padded.error != ours.error) fail("read past the end of a text in a larger buffer", text);
    if (padded.tape.get() && ours.tape.get() &&
        padded.tape->toValue(DataTape::root()) != ours.tape->toValue(DataTape::root()))
      fail("read past the end of a text in a larger buffer", text);
    DataTape::recycle(std::move(padded.tape));
  }
  platform::Value theirs = platform::Value::parse(text.begin(), text.end(), nullptr, false);

  // The loader's fallback when the reader refuses a text: bounded like the reader, so that whatever it accepts
  // copies into a tape without recursing past the bound.
  platform::Value fallback = platform::parseJson(text);
  if (!fallback.is_discarded() && DataTape::fromValue(fallback)->toValue(DataTape::root()) != fallback)
    fail("the fallback's tape differs", text);

  if (!ours.tape.get()) {
    if (ours.error.empty()) fail("refused without a reason", text);
    if (ours.error.find("nesting") != std::string::npos && !fallback.is_discarded())
      fail("the fallback accepted nesting the reader refused", text);
    // The second reader takes a NUL byte for the end of the text, so it accepts a document followed by NULs.
    const bool nul = text.find('\0') != std::string_view::npos;
    if (!theirs.is_discarded() && !nul && ours.error.find("nesting") == std::string::npos) {
      fail("refused a valid text", text);
    }
    return 0;
  }
  if (theirs.is_discarded()) fail("accepted an invalid text", text);
  const DataTape& tape = *ours.tape.get();
  platform::Value read = tape.toValue(DataTape::root());
  if (read != theirs) fail("read a different document", text);

  walk(TapeView(&tape, DataTape::root()), 4);

  DataTape copy;
  uint32_t at = copy.append(tape, DataTape::root());
  if (copy.toValue(at) != read) fail("copy differs", text);
  // Handed back as the decoder's workers do, so that the next input is parsed into this one's memory.
  DataTape::recycle(std::move(ours.tape));
  return 0;
}
