#pragma once
// Choosing files on the local disk and reading them. The client's own dialog (PathDialog) is a panel on the stage
// where the user types the paths of the files, one per line; a path passes only when its name matches one of the
// dialog's filters. Reading hands the bytes to the game thread later, through the runtime's queue.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Result.h"
#include "platform/display/DisplayObject.h"
#include "platform/display/Stage.h"

namespace platform {

class Runtime;

class FileDialog {
 public:
  struct Filter {
    std::string description;  // "Test enemy JSON (*.json)"
    std::string patterns;  // "*.json", several joined by ";"
  };
  struct File {
    std::string name;  // the file name alone
    std::string path;
  };
  using Chosen = std::function<void(std::vector<File>)>;

  virtual ~FileDialog() = default;
  // Opens the dialog; false when it cannot open. onChosen gets one file or more (one at most unless multiple);
  // onCancel runs when the user gives up.
  virtual bool browse(const std::vector<Filter>& filters, bool multiple, Chosen onChosen,
                      std::function<void()> onCancel = {}) = 0;

  // The dialog of the program; none until one is set.
  static FileDialog* current();
  static void setCurrent(std::shared_ptr<FileDialog> dialog);

  // Whether the name matches a pattern of the filters ("*.ext" or "*": letter case ignored); no filters pass all.
  static bool matches(const std::vector<Filter>& filters, std::string_view name);
  static File fileOf(std::string path);
};

// The client's own dialog: a panel above everything on the stage with a field for paths and Open and Cancel.
class PathDialog : public FileDialog {
 public:
  explicit PathDialog(std::weak_ptr<display::Stage> stage) : m_stage(std::move(stage)) {}
  ~PathDialog() override;
  bool browse(const std::vector<Filter>& filters, bool multiple, Chosen onChosen,
              std::function<void()> onCancel = {}) override;

  // The panel while open: its text field "paths" and its buttons "btn_open" and "btn_cancel".
  std::shared_ptr<display::Sprite> panel() const { return m_panel; }
  // What Open does with the text of the field.
  void open(std::string_view text);
  void cancel();

 private:
  void close();

  std::weak_ptr<display::Stage> m_stage;
  std::shared_ptr<display::Sprite> m_panel;
  std::vector<Filter> m_filters;
  bool m_multiple { false };
  Chosen m_onChosen;
  std::function<void()> m_onCancel;
};

// Reads a whole local file (at most limit bytes) and hands the result to the game thread on a later step.
void readLocalFile(Runtime& runtime, std::string path, std::function<void(Result<std::string>)> done,
                   uint64_t limit = uint64_t(256) << 20);

}  // namespace platform
