#pragma once
// The native window: bounds, display state (maximise, minimise), full screen with change notices, closing notices,
// the machine's screens, and the input that arrives in it. Built on SDL2, which no caller sees. Without a display
// (no X or Wayland, or a failing video driver) open() gives nullptr and the client runs headless.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/input/InputEvent.h"
#include "platform/window/StageViewport.h"

namespace platform {

struct WindowBounds {
  int x { 0 }, y { 0 }, width { 0 }, height { 0 };
  bool operator==(const WindowBounds&) const = default;
};

enum class DisplayState { Normal, Maximized, Minimized };
enum class Cursor { Arrow, Hand };

struct ScreenInfo {
  WindowBounds bounds;  // the whole screen
  WindowBounds usable;  // without task bars
};

class Window {
 public:
  struct Options {
    std::string title { "Duskwarden" };
    int width { 1280 }, height { 720 };
    std::optional<WindowBounds> bounds;  // restores a saved position and size when given
    bool resizable { true };
    bool hidden { false };
  };

  // Whether a video driver can be started here at all.
  static bool displayAvailable();
  static std::unique_ptr<Window> open(const Options& options, std::string* error = nullptr);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  WindowBounds bounds() const;
  void setBounds(const WindowBounds& bounds);
  void move(int x, int y);
  void resize(int width, int height);
  // Size of the drawable area in pixels (differs from the bounds on high-density screens).
  int pixelWidth() const;
  int pixelHeight() const;

  DisplayState displayState() const;
  void maximize();
  void minimize();
  void restore();

  bool fullScreen() const;
  void setFullScreen(bool on);

  std::vector<ScreenInfo> screens() const;
  // The pointer's look over the window (the hand over buttons).
  void setCursor(Cursor cursor);
  void setTitle(const std::string& title);

  // Stage placement in the window.
  void setScaleMode(ScaleMode mode) { m_scaleMode = mode; }
  ScaleMode scaleMode() const { return m_scaleMode; }
  void setFullScreenSourceRect(std::optional<Rect> rect) { m_fullScreenSource = rect; }
  StageViewport viewport(double stageWidth, double stageHeight) const;

  // Notices, called from pollEvents() on the game thread.
  std::function<void(const InputEvent&)> onInput;
  std::function<void(int width, int height)> onResize;
  std::function<void(int x, int y)> onMove;
  std::function<void(bool fullScreen)> onFullScreenChange;
  std::function<void(DisplayState)> onDisplayStateChange;
  std::function<void(bool focused)> onFocusChange;
  // The user asked to close the window (or the program to quit). The window stays open until close().
  std::function<void()> onCloseRequest;

  // Reads every waiting event of the window system and hands it to the notices.
  void pollEvents();
  void close();
  bool isOpen() const { return m_handle != nullptr; }

  // Shows one frame: premultiplied ARGB32 pixels (Cairo's image layout) of the stage area given by the viewport.
  void present(const uint8_t* pixels, int width, int height, int stride, const StageViewport& viewport);

 private:
  Window() = default;
  struct Handle;
  Handle* m_handle { nullptr };
  ScaleMode m_scaleMode { ScaleMode::ExactFit };
  std::optional<Rect> m_fullScreenSource;
  bool m_fullScreen { false };
  DisplayState m_state { DisplayState::Normal };
  Cursor m_cursor { Cursor::Arrow };
};

// Translation of SDL keys to the client's key codes (keycode: an SDL_Keycode value).
uint32_t keyCodeFromSdl(int32_t sdlKeycode);

}  // namespace platform
