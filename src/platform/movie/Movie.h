#pragma once
// A loaded movie: a library of symbols (clips with timelines, shapes, texts, bitmaps), the bitmaps and sound names
// they use, and the class names some symbols are exported under. A movie is data only; the file format is described
// in docs/movie-format.md. Loading never throws: a bad file gives an error text and no movie.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/display/Timeline.h"

namespace platform::display {
class BitmapData;
class DisplayObject;
class MovieClip;
class Graphics;
class InstancePool;
class TextField;
}  // namespace platform::display

namespace platform::movie {

struct SymbolData;

// Bounds a movie must keep to; anything beyond is refused as malformed, before it can cost memory.
struct LoadLimits {
  size_t maxFileBytes { 256u << 20 };  // bytes read from a file or given
  size_t maxTextBytes { 512u << 20 };  // JSON text after inflating
  int maxDepth { 64 };  // JSON nesting
  size_t maxSymbols { 1u << 20 };
  size_t maxFrames { 1u << 20 };  // frames of one clip
  size_t maxChildren { 1u << 16 };  // children of one frame
  size_t maxCommands { 1u << 22 };  // drawing commands of one shape
  size_t maxBitmapPixels { 64u << 20 };  // pixels of one bitmap
  int maxSymbolNesting { 64 };  // clips inside clips
  size_t maxInstanceObjects { 1u << 20 };  // objects one instance makes at once (its first frame, all the way down)
};

class Movie : public display::SymbolMaker, public std::enable_shared_from_this<Movie> {
 public:
  static constexpr uint32_t VERSION = 1;

  struct Result {
    std::shared_ptr<Movie> movie;
    std::string error;
    explicit operator bool() const { return movie != nullptr; }
  };
  // From the bytes of a movie file (plain JSON text or the packed container), or from a file.
  static Result load(std::span<const uint8_t> bytes, const LoadLimits& limits = {});
  static Result load(std::string_view bytes, const LoadLimits& limits = {});
  static Result loadFile(const std::filesystem::path& path, const LoadLimits& limits = {});
  // The packed container around JSON text, compressed or not (for tools that write movies).
  static std::vector<uint8_t> pack(std::string_view json, bool compress = true);

  Movie();
  ~Movie() override;

  double frameRate() const { return m_frameRate; }
  size_t symbolCount() const;
  // A new instance of a symbol by index; nullptr for a bad index.
  std::shared_ptr<display::DisplayObject> makeSymbol(int symbol) const override;
  // A new instance of the symbol exported under the class name; nullptr when the movie has none of that name.
  std::shared_ptr<display::DisplayObject> make(std::string_view className) const;
  bool hasClass(std::string_view className) const;
  std::vector<std::string> classNames() const;
  // The movie's main timeline (a clip), or an empty clip when the movie names none.
  std::shared_ptr<display::MovieClip> makeRoot() const;
  // Fills the movie's pool so that one instance of a clip it made can go to any frame of its timeline, and the clips
  // it places to any of theirs, without making new objects: of each symbol, as many as one such frame change holds
  // at once (a clip with what its first frame places), or a trip from one label to another and back within one
  // frame tick (the stage holds what leaves a clip until its tick ends), each with room for the children and the
  // name its frames give it. For a screen or a battle that knows, while it loads, what it is going to play. Nothing
  // runs while it prepares: no frame action, no script, no class of the program. A clip of another movie is left as
  // it is.
  void prepare(const display::MovieClip& clip) const;
  // Keeps at least one instance of the clip's symbol in the pool, with what its first frame places and the clip's
  // name: for a clip the program takes out of the clip whose timeline placed it, which then makes another at its next
  // frame while the one taken is still shown. Nothing runs while it prepares, as for prepare.
  void prepareAnother(const display::MovieClip& clip) const;
  // How many instances of a symbol the pool keeps now.
  size_t kept(int symbol) const;

  const std::vector<std::shared_ptr<display::BitmapData>>& bitmaps() const { return m_bitmaps; }
  const std::vector<std::string>& sounds() const { return m_sounds; }

 private:
  friend class MovieBuilder;
  friend class Preparation;
  double m_frameRate { 40 };
  int m_root { -1 };
  std::vector<SymbolData> m_symbols;
  std::unordered_map<std::string, int> m_classes;
  std::vector<std::shared_ptr<display::BitmapData>> m_bitmaps;
  std::vector<std::string> m_sounds;
  // Instances nobody holds any more, by symbol, to be handed out again.
  std::shared_ptr<display::InstancePool> m_pool;
};

}  // namespace platform::movie
