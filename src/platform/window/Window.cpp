/*
 * Wraps one SDL window with its renderer and a texture for the finished frame. open creates them
 * and close frees them, after which the handle is null and the methods that use it do nothing or
 * give defaults. pollEvents empties SDL's queue, turning input into InputEvent records for onInput
 * and window changes into calls of the other callbacks. present uploads a frame and draws it where
 * a StageViewport says. Input positions and viewports are both in drawable pixels, so they can be
 * used together.
 */
#include "platform/window/Window.h"

#include <SDL.h>

#include <cmath>
#include <cstdlib>

#include "platform/input/KeyCodes.h"
#include "platform/log/Log.h"

namespace platform {

// Owned through m_handle and freed in close. The window and renderer are set from open onward; the
// texture and cursors stay null until first needed.
struct Window::Handle {
  SDL_Window* window { nullptr };
  SDL_Renderer* renderer { nullptr };
  SDL_Texture* texture { nullptr };
  int textureWidth { 0 }, textureHeight { 0 };
  SDL_Cursor* arrow { nullptr };
  SDL_Cursor* hand { nullptr };
};

namespace {

bool videoUp() {
  // Makes repeated calls cheap, as displayAvailable comes through here each time it gets past its
  // own checks.
  if (SDL_WasInit(SDL_INIT_VIDEO)) return true;
  // Hints are set before the video part starts. SDL would otherwise ask the X11 window manager to
  // switch its compositor off for this window.
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  // With these two off, SDL does not make touches out of mouse events or mouse events out of
  // touches, so one press is not delivered twice.
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  return SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
}

WindowBounds toBounds(const SDL_Rect& r) { return { r.x, r.y, r.w, r.h }; }

void modifiers(InputEvent& e, Uint16 mod) {
  e.shift = (mod & KMOD_SHIFT) != 0;
  // The Command or Windows key counts as ctrl too, so shortcuts work with either.
  e.ctrl = (mod & (KMOD_CTRL | KMOD_GUI)) != 0;
  e.alt = (mod & KMOD_ALT) != 0;
}

InputEvent::Button button(Uint8 b) {
  if (b == SDL_BUTTON_RIGHT) return InputEvent::Button::Right;
  if (b == SDL_BUTTON_MIDDLE) return InputEvent::Button::Middle;
  // Side buttons are reported as the left one as well.
  return InputEvent::Button::Left;
}

// The character a key gives on its own, for the key events' char code; typed text comes separately.
uint32_t charCodeOf(SDL_Keycode k, bool shift) {
  if (k == SDLK_RETURN || k == SDLK_KP_ENTER) return 13;
  if (k == SDLK_BACKSPACE) return 8;
  if (k == SDLK_TAB) return 9;
  if (k == SDLK_ESCAPE) return 27;
  if (k >= 32 && k < 127) {
    // Shift changes letters only: shift with the 1 key still gives '1', as SDL's key code names
    // the unshifted key.
    if (shift && k >= 'a' && k <= 'z') return uint32_t(k - 'a' + 'A');
    return uint32_t(k);
  }
  return 0;
}

}  // namespace

// The ranges rely on both sides numbering their keys in sequence: SDLK_c is two past SDLK_a and
// becomes key::A + 2. Keys with no counterpart give 0 and are still delivered by pollEvents.
uint32_t keyCodeFromSdl(int32_t k) {
  if (k >= SDLK_a && k <= SDLK_z) return key::A + uint32_t(k - SDLK_a);
  if (k >= SDLK_0 && k <= SDLK_9) return key::NUMBER_0 + uint32_t(k - SDLK_0);
  if (k >= SDLK_F1 && k <= SDLK_F12) return key::F1 + uint32_t(k - SDLK_F1);
  // SDL's codes for F13 and up do not follow on from F12, so they need a range of their own.
  if (k >= SDLK_F13 && k <= SDLK_F15) return key::F1 + 12 + uint32_t(k - SDLK_F13);
  // SDL places keypad 0 after keypad 9, hence the start at 1 here and the separate case for 0
  // below.
  if (k >= SDLK_KP_1 && k <= SDLK_KP_9) return key::NUMPAD_0 + 1 + uint32_t(k - SDLK_KP_1);
  switch (k) {
    case SDLK_KP_0: return key::NUMPAD_0;
    case SDLK_BACKSPACE: return key::BACKSPACE;
    case SDLK_TAB: return key::TAB;
    case SDLK_RETURN: return key::ENTER;
    case SDLK_KP_ENTER: return key::ENTER;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT: return key::SHIFT;
    case SDLK_LCTRL:
    case SDLK_RCTRL: return key::CONTROL;
    case SDLK_LALT:
    case SDLK_RALT: return key::ALTERNATE;
    case SDLK_CAPSLOCK: return key::CAPS_LOCK;
    case SDLK_ESCAPE: return key::ESCAPE;
    case SDLK_SPACE: return key::SPACE;
    case SDLK_PAGEUP: return key::PAGE_UP;
    case SDLK_PAGEDOWN: return key::PAGE_DOWN;
    case SDLK_END: return key::END;
    case SDLK_HOME: return key::HOME;
    case SDLK_LEFT: return key::LEFT;
    case SDLK_UP: return key::UP;
    case SDLK_RIGHT: return key::RIGHT;
    case SDLK_DOWN: return key::DOWN;
    case SDLK_INSERT: return key::INSERT;
    case SDLK_DELETE: return key::DELETE;
    case SDLK_KP_MULTIPLY: return key::NUMPAD_MULTIPLY;
    case SDLK_KP_PLUS: return key::NUMPAD_ADD;
    case SDLK_KP_MINUS: return key::NUMPAD_SUBTRACT;
    case SDLK_KP_PERIOD: return key::NUMPAD_DECIMAL;
    case SDLK_KP_DIVIDE: return key::NUMPAD_DIVIDE;
    case SDLK_SEMICOLON: return key::SEMICOLON;
    case SDLK_EQUALS: return key::EQUAL;
    case SDLK_COMMA: return key::COMMA;
    case SDLK_MINUS: return key::MINUS;
    case SDLK_PERIOD: return key::PERIOD;
    case SDLK_SLASH: return key::SLASH;
    case SDLK_BACKQUOTE: return key::BACKQUOTE;
    case SDLK_LEFTBRACKET: return key::LEFT_BRACKET;
    case SDLK_BACKSLASH: return key::BACKSLASH;
    case SDLK_RIGHTBRACKET: return key::RIGHT_BRACKET;
    case SDLK_QUOTE: return key::QUOTE;
    default: return 0;
  }
}

bool Window::displayAvailable() {
  const char* driver = std::getenv("SDL_VIDEODRIVER");
  // A variable that is set but empty counts as not set. A named driver, such as SDL's "dummy",
  // skips the search for an X11 or Wayland display.
  bool forced = driver && *driver;
  if (!forced && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) return false;
  // A true answer means the video part is now running, which open and the screen query in
  // Device.cpp depend on.
  return videoUp();
}

// Gives null on failure, with the reason in error if one was passed.
std::unique_ptr<Window> Window::open(const Options& options, std::string* error) {
  auto fail = [&](const char* what) -> std::unique_ptr<Window> {
    if (error) *error = std::string(what) + ": " + SDL_GetError();
    return nullptr;
  };
  if (!displayAvailable()) {
    if (error) *error = "no display";
    return nullptr;
  }
  Uint32 flags = SDL_WINDOW_ALLOW_HIGHDPI | (options.resizable ? SDL_WINDOW_RESIZABLE : 0) |
                 (options.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN);
  int x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED, w = options.width, h = options.height;
  // Given bounds replace both the centred position and the default size, but only when their size
  // is positive.
  if (options.bounds && options.bounds->width > 0 && options.bounds->height > 0) {
    x = options.bounds->x;
    y = options.bounds->y;
    w = options.bounds->width;
    h = options.bounds->height;
  }
  SDL_Window* sdlWindow = SDL_CreateWindow(options.title.c_str(), x, y, w, h, flags);
  if (!sdlWindow) return fail("cannot create window");
  // No waiting for the screen's refresh: the runtime paces the frames, and presenting must not hold the game thread.
  SDL_Renderer* renderer = SDL_CreateRenderer(sdlWindow, -1, SDL_RENDERER_ACCELERATED);
  // Falls back to drawing in software where no accelerated renderer can be had.
  if (!renderer) renderer = SDL_CreateRenderer(sdlWindow, -1, SDL_RENDERER_SOFTWARE);
  if (!renderer) {
    SDL_DestroyWindow(sdlWindow);
    return fail("cannot create renderer");
  }
  // SDL reads this hint when a texture is created, so it has to be set before present makes the
  // first one. It smooths frames that are scaled.
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  std::unique_ptr<Window> window(new Window());
  // The values follow the order of Handle's fields. From here on the Window's destructor frees the
  // SDL objects.
  window->m_handle = new Handle { sdlWindow, renderer, nullptr, 0, 0, nullptr, nullptr };
  // Turns on the SDL_TEXTINPUT events that pollEvents passes on as Text.
  SDL_StartTextInput();
  return window;
}

Window::~Window() { close(); }

void Window::close() {
  if (!m_handle) return;
  // The texture goes before its renderer and the renderer before its window; destroying a renderer
  // also frees its textures, so the reverse order would free this one twice.
  if (m_handle->texture) SDL_DestroyTexture(m_handle->texture);
  if (m_handle->arrow) SDL_FreeCursor(m_handle->arrow);
  if (m_handle->hand) SDL_FreeCursor(m_handle->hand);
  SDL_DestroyRenderer(m_handle->renderer);
  SDL_DestroyWindow(m_handle->window);
  delete m_handle;
  // Makes a second call harmless, including the one from the destructor.
  m_handle = nullptr;
}

WindowBounds Window::bounds() const {
  if (!m_handle) return {};
  WindowBounds b;
  SDL_GetWindowPosition(m_handle->window, &b.x, &b.y);
  // In window points, which on a high-density screen are fewer than the pixels pixelWidth and
  // pixelHeight report.
  SDL_GetWindowSize(m_handle->window, &b.width, &b.height);
  return b;
}

void Window::setBounds(const WindowBounds& b) {
  // A size of zero or less refuses the whole request, position included.
  if (!m_handle || b.width <= 0 || b.height <= 0) return;
  SDL_SetWindowPosition(m_handle->window, b.x, b.y);
  SDL_SetWindowSize(m_handle->window, b.width, b.height);
}

void Window::move(int x, int y) {
  if (m_handle) SDL_SetWindowPosition(m_handle->window, x, y);
}

void Window::resize(int width, int height) {
  if (m_handle && width > 0 && height > 0) SDL_SetWindowSize(m_handle->window, width, height);
}

int Window::pixelWidth() const {
  int w = 0, h = 0;
  // The renderer's output, not the window's size: 800 points at double density give 1600. After
  // close the result is 0.
  if (m_handle) SDL_GetRendererOutputSize(m_handle->renderer, &w, &h);
  return w;
}

int Window::pixelHeight() const {
  int w = 0, h = 0;
  if (m_handle) SDL_GetRendererOutputSize(m_handle->renderer, &w, &h);
  return h;
}

DisplayState Window::displayState() const {
  // While the window exists, SDL's own flags are read below; the state remembered from events
  // serves only after close.
  if (!m_handle) return m_state;
  Uint32 f = SDL_GetWindowFlags(m_handle->window);
  // Tested first, so minimised wins where both flags are set.
  if (f & SDL_WINDOW_MINIMIZED) return DisplayState::Minimized;
  if (f & SDL_WINDOW_MAXIMIZED) return DisplayState::Maximized;
  return DisplayState::Normal;
}

void Window::maximize() {
  if (m_handle) SDL_MaximizeWindow(m_handle->window);
}

void Window::minimize() {
  if (m_handle) SDL_MinimizeWindow(m_handle->window);
}

void Window::restore() {
  if (m_handle) SDL_RestoreWindow(m_handle->window);
}

bool Window::fullScreen() const { return m_fullScreen; }

void Window::setFullScreen(bool on) {
  if (!m_handle || on == m_fullScreen) return;
  // The desktop kind of full screen keeps the screen's current resolution instead of switching
  // modes; 0 returns to a window.
  if (SDL_SetWindowFullscreen(m_handle->window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
    Log::warning(std::string("window: full screen refused: ") + SDL_GetError());
    // A refusal leaves m_fullScreen as it was and calls nobody.
    return;
  }
  // Set before the callback, so a viewport asked for inside it already takes the full-screen
  // source into account.
  m_fullScreen = on;
  if (onFullScreenChange) onFullScreenChange(on);
}

std::vector<ScreenInfo> Window::screens() const {
  std::vector<ScreenInfo> out;
  // An error gives a negative count, so the loop does not run and the list is empty.
  int n = SDL_GetNumVideoDisplays();
  for (int i = 0; i < n; ++i) {
    SDL_Rect all {}, usable {};
    // A skipped display shifts those after it, so a place in the list need not match SDL's display
    // number.
    if (SDL_GetDisplayBounds(i, &all) != 0) continue;
    // Where the area free of task bars is not known, the whole screen stands in for it.
    if (SDL_GetDisplayUsableBounds(i, &usable) != 0) usable = all;
    out.push_back({ toBounds(all), toBounds(usable) });
  }
  return out;
}

void Window::setCursor(Cursor cursor) {
  if (!m_handle || cursor == m_cursor) return;
  m_cursor = cursor;
  // A reference to the slot in the handle, so a cursor created on first use is kept for later
  // changes and freed by close.
  SDL_Cursor*& c = cursor == Cursor::Hand ? m_handle->hand : m_handle->arrow;
  if (!c) c = SDL_CreateSystemCursor(cursor == Cursor::Hand ? SDL_SYSTEM_CURSOR_HAND : SDL_SYSTEM_CURSOR_ARROW);
  if (c) SDL_SetCursor(c);
}

void Window::setTitle(const std::string& title) {
  if (m_handle) SDL_SetWindowTitle(m_handle->window, title.c_str());
}

// The source rectangle counts in full screen only; in a window the whole stage is fitted.
StageViewport Window::viewport(double stageWidth, double stageHeight) const {
  double w = pixelWidth(), h = pixelHeight();
  // Input arrives in window points; the viewport works in drawable pixels, so high-density screens line up.
  return StageViewport::compute(m_scaleMode, stageWidth, stageHeight, w, h,
                                m_fullScreen ? m_fullScreenSource : std::nullopt);
}

void Window::pollEvents() {
  if (!m_handle) return;
  // Mouse positions come in window points; scale them to drawable pixels.
  int pw = 0, ph = 0, ww = 0, wh = 0;
  SDL_GetRendererOutputSize(m_handle->renderer, &pw, &ph);
  SDL_GetWindowSize(m_handle->window, &ww, &wh);
  // A window of 800 points with 1600 pixels gives a factor of 2, so a mouse at 100 is reported at
  // 200. A window without size uses 1 to avoid dividing by zero.
  double kx = ww > 0 ? double(pw) / ww : 1.0, ky = wh > 0 ? double(ph) / wh : 1.0;
  SDL_Event ev;
  while (SDL_PollEvent(&ev)) {
    InputEvent in;
    // Input cases leave this true; window events, quit and unknown events clear it so that onInput
    // does not see them.
    bool deliver = true;
    switch (ev.type) {
      case SDL_QUIT:
        deliver = false;
        // Only asks: nothing here closes the window, which is up to the callback.
        if (onCloseRequest) onCloseRequest();
        break;
      case SDL_WINDOWEVENT:
        deliver = false;
        switch (ev.window.event) {
          case SDL_WINDOWEVENT_CLOSE:
            if (onCloseRequest) onCloseRequest();
            break;
          // SDL sends this for size changes made through setBounds and resize as well as for those
          // made by the user. The figures are window points.
          case SDL_WINDOWEVENT_SIZE_CHANGED:
            if (onResize) onResize(ev.window.data1, ev.window.data2);
            break;
          case SDL_WINDOWEVENT_MOVED:
            if (onMove) onMove(ev.window.data1, ev.window.data2);
            break;
          case SDL_WINDOWEVENT_MAXIMIZED:
            m_state = DisplayState::Maximized;
            if (onDisplayStateChange) onDisplayStateChange(m_state);
            break;
          case SDL_WINDOWEVENT_MINIMIZED:
            m_state = DisplayState::Minimized;
            if (onDisplayStateChange) onDisplayStateChange(m_state);
            break;
          case SDL_WINDOWEVENT_RESTORED:
            m_state = DisplayState::Normal;
            if (onDisplayStateChange) onDisplayStateChange(m_state);
            break;
          case SDL_WINDOWEVENT_FOCUS_GAINED:
            if (onFocusChange) onFocusChange(true);
            break;
          case SDL_WINDOWEVENT_FOCUS_LOST:
            if (onFocusChange) onFocusChange(false);
            break;
          case SDL_WINDOWEVENT_LEAVE:
            in.kind = InputEvent::Kind::MouseLeave;
            // The one window event passed on as input; it carries no position.
            deliver = true;
            break;
          default: break;
        }
        break;
      case SDL_MOUSEMOTION:
        in.kind = InputEvent::Kind::MouseMove;
        in.x = ev.motion.x * kx;
        in.y = ev.motion.y * ky;
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        in.kind = ev.type == SDL_MOUSEBUTTONDOWN ? InputEvent::Kind::MouseDown : InputEvent::Kind::MouseUp;
        in.x = ev.button.x * kx;
        in.y = ev.button.y * ky;
        in.button = button(ev.button.button);
        break;
      case SDL_MOUSEWHEEL: {
        in.kind = InputEvent::Kind::Wheel;
        // SDL marks reversed scrolling as flipped. Negating the figure undoes it, so a flipped 1
        // becomes -1 and the sign follows the wheel's own direction.
        in.wheelDelta = ev.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -ev.wheel.y : ev.wheel.y;
        int mx = 0, my = 0;
        // The pointer's position is asked for separately and scaled in the same way as in the
        // motion events.
        SDL_GetMouseState(&mx, &my);
        in.x = mx * kx;
        in.y = my * ky;
        break;
      }
      case SDL_KEYDOWN:
      case SDL_KEYUP:
        in.kind = ev.type == SDL_KEYDOWN ? InputEvent::Kind::KeyDown : InputEvent::Kind::KeyUp;
        in.keyCode = keyCodeFromSdl(ev.key.keysym.sym);
        // Has to come before charCodeOf, which is given the shift state set here.
        modifiers(in, ev.key.keysym.mod);
        in.charCode = charCodeOf(ev.key.keysym.sym, in.shift);
        break;
      case SDL_TEXTINPUT:
        in.kind = InputEvent::Kind::Text;
        // SDL delivers UTF-8, and one event can hold more than one character.
        in.text = ev.text.text;
        break;
      case SDL_FINGERDOWN:
      case SDL_FINGERMOTION:
      case SDL_FINGERUP:
        in.kind = ev.type == SDL_FINGERDOWN ? InputEvent::Kind::TouchBegin
                  : ev.type == SDL_FINGERUP ? InputEvent::Kind::TouchEnd
                                            : InputEvent::Kind::TouchMove;
        // Finger positions are fractions of the window from 0 to 1, so they are multiplied by the
        // pixel size directly: 0.5 of 1600 is 800.
        in.x = ev.tfinger.x * pw;
        in.y = ev.tfinger.y * ph;
        // Tells fingers apart when several touch at once.
        in.touchId = static_cast<int64_t>(ev.tfinger.fingerId);
        break;
      default: deliver = false; break;
    }
    if (deliver && onInput) onInput(in);
  }
}

void Window::present(const uint8_t* pixels, int width, int height, int stride, const StageViewport& v) {
  if (!m_handle || !pixels || width <= 0 || height <= 0) return;
  Handle& h = *m_handle;
  // The texture is kept from frame to frame and made anew only when the frame's size changes.
  if (!h.texture || h.textureWidth != width || h.textureHeight != height) {
    if (h.texture) SDL_DestroyTexture(h.texture);
    // Cairo's ARGB32 is premultiplied, which the blend below expects.
    h.texture = SDL_CreateTexture(h.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, width, height);
    h.textureWidth = width;
    h.textureHeight = height;
    // The texture is null after a failure, so the next call tries again even at the same size.
    if (!h.texture) return;
  }
  // stride is the length of one row in bytes, which may be more than width * 4.
  SDL_UpdateTexture(h.texture, nullptr, pixels, stride);
  SDL_SetRenderDrawColor(h.renderer, 0, 0, 0, 255);
  // Clears to black, so window areas the frame does not cover show nothing left over from earlier
  // frames.
  SDL_RenderClear(h.renderer);
  // Rounded to the nearest pixel, since plain truncation would turn 799.9999 into 799 and leave a
  // gap at the edge. With a source rectangle the target may start at a negative position and reach
  // past the window; SDL clips it.
  SDL_Rect dst { int(std::lround(v.offsetX)), int(std::lround(v.offsetY)), int(std::lround(width * v.scaleX)),
                 int(std::lround(height * v.scaleY)) };
  SDL_RenderCopy(h.renderer, h.texture, nullptr, &dst);
  SDL_RenderPresent(h.renderer);
}

}  // namespace platform
