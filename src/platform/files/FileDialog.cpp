/*
 * Shows a panel on the stage for typing file paths, filters the typed names and reads files from
 * disk. browse() stores the callbacks and builds the panel; its buttons lead to open() or
 * cancel(), which take their callback out, close the panel and only then call it. The panel
 * pointer doubles as the open flag, so a PathDialog shows one panel at a time. Reading is
 * separate: readLocalFile() does its work in a task posted to the runtime.
 */
#include "platform/files/FileDialog.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/display/Event.h"
#include "platform/display/Graphics.h"
#include "platform/display/TextField.h"
#include "platform/runtime/Runtime.h"

namespace platform {

using display::MouseEvent;
using display::Sprite;
using display::TextField;

namespace {

std::shared_ptr<FileDialog>& currentDialog() {
  static std::shared_ptr<FileDialog> dialog;
  return dialog;
}

std::string lowered(std::string_view text) {
  std::string out(text);
  // tolower is undefined for negative values other than EOF, so each char goes in as unsigned;
  // bytes above 0x7F could be negative otherwise.
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

std::shared_ptr<TextField> label(const std::string& text, double size, double width, double height,
                                 bool input = false) {
  auto field = std::make_shared<TextField>();
  display::TextFormat format;
  format.font = "_sans";
  format.size = size;
  format.color = input ? 0x111111 : 0xFFFFFF;
  field->setDefaultTextFormat(format);
  field->setWidth(width);
  field->setHeight(height);
  if (input) {
    field->setType(TextField::Type::Input);
    field->setMultiline(true);
    field->setBackground(true);
    field->setBackgroundColor(0xF4F4F4);
  } else {
    field->setSelectable(false);
    field->setMouseEnabled(false);
  }
  field->setText(text);
  return field;
}

std::shared_ptr<Sprite> button(const std::string& name, const std::string& caption, double x, double y,
                               std::function<void()> action) {
  auto b = std::make_shared<Sprite>();
  b->setName(name);
  b->setButtonMode(true);
  b->graphics().beginFill(0x3A3A5A);
  b->graphics().drawRoundRect(0, 0, 160, 44, 10);
  b->graphics().endFill();
  auto text = label(caption, 20, 160, 30);
  text->setDefaultTextFormat([&] {
    auto f = text->defaultTextFormat();
    f.align = display::TextAlign::Center;
    return f;
  }());
  // label() set the caption before the default format was centred, so it is set again under the
  // new format.
  text->setText(caption);
  text->setY(8);
  b->addChild(text);
  b->setX(x);
  b->setY(y);
  b->addEventListener(MouseEvent::CLICK, [action](display::Event&) { action(); });
  return b;
}

}  // namespace

FileDialog* FileDialog::current() { return currentDialog().get(); }
void FileDialog::setCurrent(std::shared_ptr<FileDialog> dialog) { currentDialog() = std::move(dialog); }

bool FileDialog::matches(const std::vector<Filter>& filters, std::string_view name) {
  if (filters.empty()) return true;
  const std::string lower = lowered(name);
  for (const Filter& filter : filters) {
    std::string_view patterns = filter.patterns;
    while (!patterns.empty()) {
      size_t cut = patterns.find(';');
      std::string pattern = lowered(patterns.substr(0, cut));
      patterns = cut == std::string_view::npos ? std::string_view() : patterns.substr(cut + 1);
      if (pattern == "*" || pattern == "*.*") return true;
      // Compares the end of the name with what follows the star: "*.json" asks for the last 5
      // characters of "level.json" to be ".json". The size test comes first because a shorter name
      // would make the start position wrap around. A pattern without a leading star matches
      // nothing.
      if (pattern.starts_with("*") && lower.size() >= pattern.size() - 1 &&
          lower.compare(lower.size() - (pattern.size() - 1), pattern.size() - 1, pattern, 1) == 0)
        return true;
    }
  }
  return false;
}

FileDialog::File FileDialog::fileOf(std::string path) {
  // The name is taken before the path is moved into the result.
  std::string name = std::filesystem::path(path).filename().string();
  return { std::move(name), std::move(path) };
}

// The button handlers hold a plain pointer to this dialog, so the panel must leave the stage with
// it. Neither callback runs.
PathDialog::~PathDialog() { close(); }

bool PathDialog::browse(const std::vector<Filter>& filters, bool multiple, Chosen onChosen,
                        std::function<void()> onCancel) {
  auto stage = m_stage.lock();
  // Refuses before anything is stored, so a second browse() leaves the open panel and its
  // callbacks as they were.
  if (!stage || m_panel) return false;
  m_filters = filters;
  m_multiple = multiple;
  m_onChosen = std::move(onChosen);
  m_onCancel = std::move(onCancel);
  m_panel = std::make_shared<Sprite>();
  m_panel->setName("fileDialog");
  m_panel->graphics().beginFill(0x202030, 0.95);
  m_panel->graphics().drawRoundRect(0, 0, 900, 360, 16);
  m_panel->graphics().endFill();
  std::string kinds;
  for (const Filter& f : filters) kinds += (kinds.empty() ? "" : ", ") + f.description;
  auto title = label(std::string(multiple ? "Paths of the files, one per line" : "Path of the file") +
                         (kinds.empty() ? "" : "  -  " + kinds),
                     20, 860, 30);
  title->setX(20);
  title->setY(16);
  m_panel->addChild(title);
  auto paths = label("", 18, 860, 200, true);
  paths->setName("paths");
  paths->setX(20);
  paths->setY(56);
  m_panel->addChild(paths);
  // Held weakly, so the click handler does not keep the text field alive.
  std::weak_ptr<TextField> field = paths;
  m_panel->addChild(button("btn_open", "Open", 540, 290, [this, field] {
    if (auto f = field.lock()) open(f->text());
  }));
  m_panel->addChild(button("btn_cancel", "Cancel", 720, 290, [this] { cancel(); }));
  // Centres the 900 by 360 panel: a stage 1280 wide puts it at x = 190.
  m_panel->setX((stage->stageWidth() - 900) / 2);
  m_panel->setY((stage->stageHeight() - 360) / 2);
  stage->addChild(m_panel);
  stage->setFocus(paths);
  return true;
}

void PathDialog::open(std::string_view text) {
  std::vector<File> files;
  while (!text.empty()) {
    size_t cut = text.find('\n');
    std::string line(text.substr(0, cut));
    text = cut == std::string_view::npos ? std::string_view() : text.substr(cut + 1);
    // Trims both ends, including the '\r' of a "\r\n" break. On a blank line the first search
    // gives npos, which erases everything, and the second gives npos + 1 = 0, which is harmless on
    // the empty string.
    line.erase(0, line.find_first_not_of(" \t\r"));
    line.erase(line.find_last_not_of(" \t\r") + 1);
    if (line.empty()) continue;
    File file = fileOf(line);
    if (!matches(m_filters, file.name)) continue;
    files.push_back(std::move(file));
    // A single choice takes the first line that passes the filters, not simply the first line.
    if (!m_multiple) break;
  }
  // Nothing usable typed: the dialog stays for another try.
  if (files.empty()) return;
  // Moved out first because close() clears the callbacks. Calling it after close() lets the
  // callback open this dialog again, which browse() refuses while a panel exists.
  auto chosen = std::move(m_onChosen);
  close();
  if (chosen) chosen(std::move(files));
}

void PathDialog::cancel() {
  auto cancelled = std::move(m_onCancel);
  close();
  if (cancelled) cancelled();
}

// Can be called when nothing is open; the destructor relies on that.
void PathDialog::close() {
  if (m_panel) m_panel->removeFromParent();
  m_panel = nullptr;
  m_onChosen = nullptr;
  m_onCancel = nullptr;
}

void readLocalFile(Runtime& runtime, std::string path, std::function<void(Result<std::string>)> done, uint64_t limit) {
  // The task owns the path and the callback, so the caller's copies may be gone by the time it
  // runs. done is called once on each path through it.
  runtime.post([path = std::move(path), done = std::move(done), limit] {
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    if (ec) return done(Result<std::string>(Error { "cannot read " + path + ": " + ec.message() }));
    // Checked before reading, so an oversized file is not loaded into memory. A file of exactly
    // limit bytes passes.
    if (size > limit) return done(Result<std::string>(Error { path + " is too large" }));
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A failed open sets failbit without eofbit and is caught here; the buffer iterators
    // themselves leave the stream's state alone.
    if (!in.good() && !in.eof()) return done(Result<std::string>(Error { "cannot read " + path }));
    done(Result<std::string>(std::move(bytes)));
  });
}

}  // namespace platform
