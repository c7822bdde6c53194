#pragma once
// A screen's parts table composed of fragments, the one list of the screen's parts: single parts, a fragment's
// parts below a prefix (a page component's own parts under the path its host gives it), and numbered rows of a
// fragment ("rankInfoMc0" .. "rankInfoMc9", each with its children). A table is built once, at start-up, as a
// namespace-scope constant, and handed to the screen and to DW_REGISTER_PARTS like a plain array:
//
//   constexpr Screen::Part ROW[] = { { "nameTxt", Screen::Text }, { "charRankMc", Screen::Clip } };
//   const PartsTable PARTS = PartsTable { { "titleTxt", Screen::Text }, { "btnClose" } }
//                                .rows("rankInfoMc", 10, ROW)                 // rankInfoMc0, rankInfoMc0.nameTxt, ...
//                                .add(REWARD_PARTS, "rewardMC")                // rewardMC.lbl_name_0, ...
//                                .numbered("tab_", 3, Screen::Clip);           // tab_0, tab_1, tab_2
//
// A table owns its names: copies and moves keep the parts pointing at names of their own.
#include <cstddef>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "shell/Screen.h"

namespace dw {

class PartsTable {
 public:
  PartsTable() = default;
  PartsTable(std::initializer_list<Screen::Part> parts) {
    add(std::span<const Screen::Part>(parts.begin(), parts.size()));
  }
  PartsTable(const PartsTable& other) : m_entries(other.m_entries) { rebuild(); }
  PartsTable(PartsTable&& other) noexcept : m_entries(std::move(other.m_entries)) { rebuild(); }
  PartsTable& operator=(const PartsTable& other);
  PartsTable& operator=(PartsTable&& other) noexcept;

  // The parts, each named `prefix.name` ("" adds them as they are).
  PartsTable& add(std::span<const Screen::Part> parts, std::string_view prefix = "");
  PartsTable& add(std::initializer_list<Screen::Part> parts, std::string_view prefix = "") {
    return add(std::span<const Screen::Part>(parts.begin(), parts.size()), prefix);
  }
  PartsTable& add(const PartsTable& fragment, std::string_view prefix = "") { return add(fragment.parts(), prefix); }
  // Rows first .. first + count - 1: the row itself (`name` + n, of kind `row`) and then each part of `each` below it
  // (`name` + n + "." + part). Optional rows (required false) make the row and its parts optional.
  PartsTable& rows(std::string_view name, int count, std::span<const Screen::Part> each = {},
                   Screen::Kind row = Screen::Holder, int first = 0, bool required = Screen::REQUIRED);
  PartsTable& rows(std::string_view name, int count, const PartsTable& each, Screen::Kind row = Screen::Holder,
                   int first = 0, bool required = Screen::REQUIRED) {
    return rows(name, count, each.parts(), row, first, required);
  }
  // Numbered parts of one kind without children of their own (tabs, slots, texts): `name` + n.
  PartsTable& numbered(std::string_view name, int count, Screen::Kind kind, int first = 0,
                       bool required = Screen::REQUIRED) {
    return rows(name, count, std::span<const Screen::Part> {}, kind, first, required);
  }

  std::span<const Screen::Part> parts() const { return m_parts; }
  operator std::span<const Screen::Part>() const { return m_parts; }
  size_t size() const { return m_parts.size(); }

 private:
  struct Entry {
    std::string name;
    Screen::Kind kind;
    bool required;
  };
  void push(std::string name, Screen::Kind kind, bool required);
  void rebuild();

  std::vector<Entry> m_entries;
  std::vector<Screen::Part> m_parts;
};

}  // namespace dw
