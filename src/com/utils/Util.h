#pragma once
// Asset paths: a relative path such as "sounds/click.mp3" or "skills/skill_12.swf" becomes an address a loader can
// open, from the installed client's folder, from the copy in application storage, or from the content host
// (Character::cdn); ensureLocal fetches a missing file into storage first, one download per path at a time.
//
// Paths come from server replies and game data, so each is checked before it touches the disk: absolute paths,
// "." and ".." parts, empty parts and backslashes are refused (an empty address, and the caller's load fails), and
// a path always stays under its folder. In addresses every part of a path is percent-encoded
// (platform::url::encodePath).
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "platform/core/Bytes.h"
#include "platform/core/Result.h"
#include "platform/value/Value.h"

namespace dw {

class Util {
 public:
  using Callback = std::function<void(const std::string& address)>;

  static constexpr int64_t FETCH_RETRY_MS = 60000;
  static constexpr int64_t FETCH_IDLE_TIMEOUT_MS = 15000;
  static constexpr std::string_view STORAGE_PREFIX = "app-storage:/";

  // Paths the patcher installed in storage: their storage copy wins over the installed client's.
  static inline std::map<std::string, bool, std::less<>> PATCHED;
  // Where a file fetched on demand comes from, and who hears that it arrived: the patcher sets both (its
  // manifest's addresses and its record of fetched files); without it, the content host (Character::cdn) and nobody.
  static inline std::string (*fetchAddress)(std::string_view relative) = nullptr;
  static inline void (*onFetched)(std::string_view relative) = nullptr;

  // The address to load for a path.
  static std::string url(std::string_view path);
  // Calls back with the address to load once the file is on disk, or once its download failed or is held back
  // (for FETCH_RETRY_MS after a failure). The callback may come before ensureLocal returns.
  static void ensureLocal(std::string_view path, Callback callback);

  // The path without the storage prefix, or "" when it is not a safe relative path.
  static std::string relativePath(std::string_view path);
  // Whether a downloaded body may stand in storage under the path: more than 3 bytes, and for a movie path our
  // movie format's signature.
  static bool acceptable(std::string_view relative, platform::ByteView body);

  // --- small shared operations ------------------------------------------------------------------------------------
  // The value of a formula of game data ("level * 2 + 5"): numbers, names of variables, + - * / % ^ and brackets,
  // "^" binding tightest and to the right. An empty formula, or a missing operand (a leading minus), gives NaN.
  static double calculateFromString(std::string_view expression, const platform::Value& variables = nullptr);
  // An amount with an optional suffix k, m, b or t (any case): "50k" gives 50000, "" gives 0; a text that is no
  // number is an error ("Invalid numeric value").
  static platform::Result<double> convertToNumber(std::string_view text);
  // "." between groups of three digits from the right: 1234567 gives "1.234.567".
  static std::string formatNumberWithDot(double number);
  // "512 B", "1.50 KB", "3.25 MB", "1.00 GB".
  static std::string formatBytesSize(double number);
  static platform::Value copy(const platform::Value& value) { return value; }
  // The target (a new object when null) after every field of the source is copied into it, one level deep.
  static platform::Value copyObject(const platform::Value& source, platform::Value target = nullptr);
  // Whether an element equals the value loosely (a number and its text are equal).
  static bool in_array(const platform::Value& value, const platform::Value& list);
  // Whether an element, as text, equals the text.
  static bool checkInArray(std::string_view text, const platform::Value& list);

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
