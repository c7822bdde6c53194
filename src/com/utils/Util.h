#pragma once
// Asset paths: a relative path such as "sounds/click.mp3" or "skills/skill_12.swf" becomes an address a loader can
// open, from the installed client's folder, from the copy in application storage, or from the content host
// (Character::cdn); ensureLocal fetches a missing file into storage first, one download per path at a time.
//
// Paths come from server replies and game data, so each is checked before it touches the disk: absolute paths,
// "." and ".." parts, empty parts and backslashes are refused (an empty address, and the caller's load fails), and
// a path always stays under its folder. In addresses every part of a path is percent-encoded.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "platform/core/Bytes.h"

namespace dw {

class Util {
 public:
  using Callback = std::function<void(const std::string& address)>;

  static constexpr int64_t FETCH_RETRY_MS = 60000;
  static constexpr int64_t FETCH_IDLE_TIMEOUT_MS = 15000;
  static constexpr std::string_view STORAGE_PREFIX = "app-storage:/";

  // Paths the patcher installed in storage: their storage copy wins over the installed client's.
  static inline std::map<std::string, bool, std::less<>> PATCHED;

  // The address to load for a path.
  static std::string url(std::string_view path);
  // Calls back with the address to load once the file is on disk, or once its download failed or is held back
  // (for FETCH_RETRY_MS after a failure). The callback may come before ensureLocal returns.
  static void ensureLocal(std::string_view path, Callback callback);

  // The path without the storage prefix, or "" when it is not a safe relative path.
  static std::string relativePath(std::string_view path);
  // Each "/"-separated part percent-encoded as a URI component, joined by "/".
  static std::string encodePath(std::string_view relative);
  static std::string encodeURIComponent(std::string_view text);
  // Whether a downloaded body may stand in storage under the path: more than 3 bytes, and for a movie path our
  // movie format's signature.
  static bool acceptable(std::string_view relative, platform::ByteView body);

  // Forgets the found addresses and the failed paths (a storage wipe, or a test).
  static void resetCaches();
  // Downloads running now.
  static size_t fetchingCount();

 private:
  static void copySound(const std::string& relative);
  static void fetchToStorage(const std::string& relative);
  static void finishFetch(const std::string& relative, bool ok);
};

}  // namespace dw
