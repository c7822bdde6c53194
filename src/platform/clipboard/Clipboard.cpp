/*
 * Keeps the installed clipboard in one function-local static and passes text to and from SDL,
 * copying it both ways.
 */
#include "platform/clipboard/Clipboard.h"

#include <SDL.h>

#include "platform/log/Log.h"

namespace platform {

namespace {
std::shared_ptr<Clipboard>& installed() {
  static std::shared_ptr<Clipboard> clipboard = std::make_shared<MemoryClipboard>();
  return clipboard;
}
}  // namespace

Clipboard& Clipboard::current() { return *installed(); }

void Clipboard::setCurrent(std::shared_ptr<Clipboard> clipboard) {
  // Null puts a fresh, empty in-memory clipboard back, so current() has an object to dereference.
  installed() = clipboard ? std::move(clipboard) : std::make_shared<MemoryClipboard>();
}

bool SystemClipboard::setText(std::string_view text) {
  const std::string copy(text);  // SDL wants a terminated string
  if (SDL_SetClipboardText(copy.c_str()) != 0) {
    Log::warning(std::string("clipboard: ") + SDL_GetError());
    return false;
  }
  return true;
}

std::string SystemClipboard::text() const {
  char* raw = SDL_GetClipboardText();
  std::string out = raw ? raw : "";
  // SDL allocated this text, so SDL must free it, after the copy.
  SDL_free(raw);
  return out;
}

}  // namespace platform
