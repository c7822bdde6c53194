#pragma once
// The staff movie inspector: shows art movies picked on the local disk (or a screen movie of swfpanels/ by name) over
// the current screen, writes each movie's display tree to the debug output, judges from the file name whether the
// movie has the named parts the game expects of that kind of asset, centres and scales the art, and drives the clip
// with the longest timeline with play, stop, frame-step and frame-label buttons. With several files chosen, the left
// and right arrow keys browse them. Nothing is sent to the server and nothing is stored. Movies are data only: a
// movie builds in a class space of its own under the game's, where it sees the game's classes and replaces none.
//
// One inspector per document object (of(main)); the HUD's staff key F10 calls browseForPanel.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/display/DisplayObject.h"
#include "platform/display/MovieClip.h"
#include "platform/display/TextField.h"
#include "platform/files/FileDialog.h"

namespace platform::movie {
class Movie;
}

namespace dw {

class main;

class MovieInspector : public std::enable_shared_from_this<MovieInspector> {
 public:
  static constexpr std::string_view DEBUG_PANEL_NAME = "MyPanel";
  static constexpr const char* MOVIE_EXTENSION = ".dwm";
  static constexpr int SEARCH_FRAMES = 90, CENTRE_FRAMES = 90, MAX_TREE_DEPTH = 4;
  static constexpr double CENTRE_X = 960, CENTRE_Y = 480, CENTRE_SIZE = 420, MIN_SCALE = 0.5, MAX_SCALE = 4;
  static constexpr double STRIP_LIMIT = 1770;

  static std::shared_ptr<MovieInspector> of(main& shell);
  explicit MovieInspector(main& shell) : m_main(&shell) {}
  ~MovieInspector();

  // --- choosing and showing --------------------------------------------------------------------------------------
  void browseForPanel();
  void onDebugFilesSelected(std::vector<platform::FileDialog::File> files);
  void loadDebugFileAt(int index);
  void previewSwfPanel(std::string name = "");
  void showDebugPanelContent(const platform::display::DisplayObjectPtr& content, const std::string& label,
                             std::shared_ptr<const platform::movie::Movie> movie = nullptr);
  void closeDebugPanel();
  void onDebugNavKey(uint32_t keyCode);

  // --- what it shows ---------------------------------------------------------------------------------------------
  void logDebugTree(const platform::display::DisplayObject* node, const std::string& name, int depth = 0);
  void checkAssetCompat(const platform::display::DisplayObjectPtr& content, const std::string& label);
  void showCompatBanner(const std::string& title, const std::string& detail);
  void startDebugAutoCenter(const platform::display::DisplayObjectPtr& clip);
  void stopDebugAutoCenter();
  void onDebugCenterFrame();
  void buildAnimControls(const platform::display::DisplayObjectPtr& content);
  void onDebugAnimFrame();
  static std::shared_ptr<platform::display::MovieClip> findAnimClip(const platform::display::DisplayObjectPtr& node,
                                                                    int best);
  void rebuildAnimStrip();
  void debugAnimStep(int delta);
  void debugAnimPlayLabel(const std::string& label);

  // --- state, for the tools' tests -------------------------------------------------------------------------------
  const std::vector<platform::FileDialog::File>& files() const { return m_files; }
  int index() const { return m_index; }
  // Disk reads made so far.
  int reads() const { return m_reads; }
  const std::shared_ptr<platform::display::Sprite>& overlay() const { return m_overlay; }
  std::shared_ptr<platform::display::TextField> navChip() const { return m_navChip; }
  std::string bannerTitle() const;
  std::string bannerDetail() const;
  const std::shared_ptr<platform::display::MovieClip>& animClip() const { return m_animClip; }
  const std::shared_ptr<platform::display::Sprite>& strip() const { return m_strip; }
  std::string readout() const { return m_readout ? m_readout->text() : ""; }
  const platform::display::DisplayObjectPtr& content() const { return m_content; }

  // A display object's class as the runtime names it ("platform.display.MovieClip").
  static std::string qualifiedClassName(const platform::display::DisplayObject& object);

 private:
  void readCurrent();
  void showBytes(const std::string& bytes);
  void addDebugNavChip(const std::string& label);
  double addDebugAnimButton(double x, double y, double width, const std::string& caption, std::function<void()> action);
  void updateReadout();
  void notice(const std::string& text);

  main* m_main;
  platform::FileDialog::File m_current;
  bool m_hasCurrent { false };
  std::vector<platform::FileDialog::File> m_files;
  std::map<std::string, std::string> m_bytes;  // by path: each file of a choice is read once
  int m_index { -1 };
  int m_reads { 0 };
  uint64_t m_readSerial { 0 };
  std::shared_ptr<platform::display::Sprite> m_overlay, m_banner, m_strip;
  std::shared_ptr<platform::display::TextField> m_navChip, m_readout, m_bannerTitle, m_bannerDetail;
  platform::display::DisplayObjectPtr m_content;
  std::shared_ptr<const platform::movie::Movie> m_movie;
  platform::display::DisplayObjectPtr m_centerTarget;
  int m_centerTries { 0 };
  platform::display::EventListenerId m_centerListener { 0 }, m_animListener { 0 }, m_keyListener { 0 };
  platform::display::DisplayObjectPtr m_animContent;
  std::shared_ptr<platform::display::MovieClip> m_animClip;
  int m_animTicks { 0 };
};

}  // namespace dw
