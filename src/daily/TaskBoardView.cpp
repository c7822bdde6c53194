#include "daily/TaskBoardView.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>

namespace dw {

namespace {

struct Currency {
  std::string_view kind, name;
};
constexpr std::array<Currency, 5> NAMES = {
  { { "tokens", "Tokens" }, { "gold", "Gold" }, { "tp", "TP" }, { "ss", "SS" }, { "xp", "XP" } }
};
// What the info text's reward names stand for.
constexpr std::array<Currency, 6> SPEC_NAMES = { {
    { "tokens", "Tokens" },
    { "gold", "Gold" },
    { "tp", "TP" },
    { "ss", "SS" },
    { "xp", "XP" },
    { TaskBoardView::MOYAI_COIN, "Moyai Coin" },
} };
constexpr std::array<std::string_view, 6> SPEC_ORDER = { "tokens", "gold", "tp", "ss", "xp", "material_874" };

std::string trim(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
  while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
  return std::string(s.substr(b, e - b));
}

std::string entryText(const platform::Value& v) { return platform::toString(v); }

}  // namespace

std::string_view TaskBoardView::currencyName(std::string_view kind) {
  for (const auto& c : NAMES)
    if (c.kind == kind) return c.name;
  return {};
}

std::string TaskBoardView::fmt(double number) {
  if (!std::isfinite(number)) return "0";
  const double down = std::floor(number);
  const bool negative = down < 0;
  std::string digits = platform::numberToString(std::fabs(down));
  if (digits.find_first_not_of("0123456789") != std::string::npos) return platform::numberToString(down);
  std::string out;
  for (size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) out.push_back(',');
    out.push_back(digits[i]);
  }
  return negative ? "-" + out : out;
}

std::pair<std::string, double> TaskBoardView::splitSpec(std::string_view entry) {
  size_t cut = entry.find(':');
  if (cut == std::string_view::npos) cut = entry.find('_');
  if (cut == std::string_view::npos) return { std::string(entry), 0 };
  const double n = platform::parseNumber(entry.substr(cut + 1));
  return { std::string(entry.substr(0, cut)), std::isfinite(n) ? n : 0 };
}

std::string TaskBoardView::label(const std::vector<std::string>& rewards) {
  std::string out;
  for (const std::string& entry : rewards) {
    if (!out.empty()) out += ", ";
    const auto [first, amount] = splitSpec(entry);
    if (entry.find(':') != std::string::npos) {
      out += fmt(amount) + " " + (first == MOYAI_COIN ? std::string("Moyai Coin") : first);
    } else {
      const std::string_view name = currencyName(first);
      out += fmt(amount) + " " + (name.empty() ? first : std::string(name));
    }
  }
  return out;
}

std::string TaskBoardView::label(const platform::Value& rewards) {
  std::vector<std::string> entries;
  if (rewards.is_array())
    for (const platform::Value& v : rewards) entries.push_back(entryText(v));
  return label(entries);
}

std::string TaskBoardView::span(double seconds) {
  const double whole = std::isfinite(seconds) ? std::floor(seconds / 60) : 0;
  const long long m = static_cast<long long>(std::max(0.0, std::min(whole, 1e15)));
  const long long days = m / 1440, hours = (m % 1440) / 60, minutes = m % 60;
  std::string out;
  if (days > 0) out += std::to_string(days) + "d ";
  out += std::to_string(hours) + "h ";
  out += (minutes < 10 ? "0" : "") + std::to_string(minutes) + "m";
  return out;
}

std::vector<std::string> TaskBoardView::sumSpecs(const std::vector<std::string>& entries) {
  std::vector<std::pair<std::string, double>> sums;
  for (const std::string& entry : entries) {
    const auto spec = splitSpec(entry);
    const auto& kind = spec.first;
    const auto amount = spec.second;
    auto at = std::find_if(sums.begin(), sums.end(), [&](const auto& s) { return s.first == kind; });
    if (at == sums.end())
      sums.emplace_back(kind, amount);
    else
      at->second += amount;
  }
  auto rank = [](const std::string& kind) {
    auto at = std::find(SPEC_ORDER.begin(), SPEC_ORDER.end(), kind);
    return static_cast<size_t>(at - SPEC_ORDER.begin());
  };
  std::stable_sort(sums.begin(), sums.end(),
                   [&](const auto& a, const auto& b) { return rank(a.first) < rank(b.first); });
  std::vector<std::string> out;
  for (const auto& [kind, sum] : sums) out.push_back(kind + ":" + platform::numberToString(sum));
  return out;
}

std::optional<std::vector<std::string>> TaskBoardView::parseRewardText(std::string_view text) {
  std::vector<std::string> out;
  size_t start = 0;
  while (start <= text.size()) {
    size_t cut = text.find(", ", start);
    const std::string part =
        trim(text.substr(start, cut == std::string_view::npos ? std::string_view::npos : cut - start));
    // Digits and commas, one blank, a known name.
    const size_t blank = part.find(' ');
    if (blank == std::string::npos || blank == 0) return std::nullopt;
    const std::string number = part.substr(0, blank), name = part.substr(blank + 1);
    if (number.find_first_not_of("0123456789,") != std::string::npos) return std::nullopt;
    std::string digits;
    for (char c : number)
      if (c != ',') digits.push_back(c);
    if (digits.empty()) return std::nullopt;
    auto known = std::find_if(SPEC_NAMES.begin(), SPEC_NAMES.end(), [&](const Currency& c) { return c.name == name; });
    if (known == SPEC_NAMES.end()) return std::nullopt;
    out.push_back(std::string(known->kind) + ":" + digits);
    if (cut == std::string_view::npos) break;
    start = cut + 2;
  }
  return out;
}

TaskBoardView::Route TaskBoardView::route(std::string_view taskKey, int level, int rank) {
  const std::string_view kind = taskKey.substr(0, taskKey.find('_'));
  const bool huntingOpen = level >= 20 && rank >= 3;
  const Route hunting =
      huntingOpen ? Route { "HuntingHouse", "" } : Route { "", "Hunting House unlocks at Level 20 for Chunin!" };
  const Route eudemon =
      level >= 10 ? Route { "EudemonGarden", "" } : Route { "", "Eudemon Garden unlocks at Level 10!" };
  if (kind == "mission" || kind == "xp" || kind == "kekkai" || kind == "chakra") return { "MissionRoom", "" };
  if (kind == "clanwin" || kind == "clanrep") return { "ClanWar", "" };
  if (kind == "hunting") return hunting;
  if (kind == "eudemon") return eudemon;
  if (kind == "boss") return huntingOpen || level < 10 ? hunting : eudemon;
  return {};
}

}  // namespace dw
