#pragma once
// The reward popup ("Popups.GetReward"): what the player has just received, as a grid of up to twelve cells under
// a title and a line of text, on a background dressed for a theme. The shell opens it with main::giveReward; the
// popup only shows, the caller adds the rewards to the player record itself.
//
// Each cell shows the reward's icon through the icon hub (Tolvenhart): a currency's built-in clip, or the part `icon`
// of the reward's movie, with the hub's item tooltip on the cell's frame. Until a picture is in, and for good when the
// content has none, the cell shows the reward's name instead. A reward id comes from the server: the hub fetches only
// an id of letters, digits and underscores.
//
// Art (fixtures/art/RewardPopup.cpp): `bg`, `backgroundMC` (frames labelled by theme), `rewardMC` (frame n holds
// the cells "iconMC0" .. "iconMC" n-1: `amtTxt`, `nameTxt`, and the item frame `icon` and skill frame `skillIcon`,
// each with an `iconHolder`), `txt_title`, `txt_description`, `btn_confirm`, `btn_close`. The confirm and close
// buttons and the backdrop close the popup. A caller may add its own click listener to btn_confirm: it runs on the
// same click, after the popup has closed.
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/display/MovieClip.h"
#include "platform/value/Value.h"
#include "shell/Screen.h"

namespace dw {

class main;

class GetReward : public Screen {
 public:
  static constexpr size_t MAX_ICONS = 12;
  static constexpr std::string_view CLASS_NAME = "Popups.GetReward";
  static constexpr std::string_view DEFAULT_THEME = "default";
  // The themes callers pass; the background carries a frame label for each.
  static constexpr std::array<std::string_view, 13> THEMES = { "default",      "halloween", "summer",       "winter",
                                                               "independence", "hanami",    "easter",       "worldcup",
                                                               "anniversary",  "moyai",     "thanksgiving", "ramadhan",
                                                               "christmas" };

  // One entry as a cell shows it.
  struct Entry {
    std::string id;  // before the first ":", with the first "%s" as the player's gender digit
    std::string amount;  // "x" and the text between the first and second ":", or "" without ":"
    bool skill { false };
  };
  // The entries of a reward list (an array, or a text joined by ","), without null or empty ones, in order; all
  // of them, not only those shown.
  static std::vector<std::string> entries(const platform::Value& rewards);
  static Entry parseEntry(std::string_view entry, int gender);
  // The whole number between an id's first and second "_" ("tokens_100" gives 100), 0 without one.
  static int32_t amountAfterKind(std::string_view entry);
  // The text a cell shows while it has no icon: a currency as its amount and name, an item by its catalogue
  // name, else the id.
  static std::string label(std::string_view id);

  // Null when the art library has no such popup.
  static std::shared_ptr<GetReward> create(main& shell, int kind, const std::vector<std::string>& rewards,
                                           std::string_view theme, const std::optional<std::string>& title,
                                           const std::optional<std::string>& text);
  GetReward(main& shell, std::shared_ptr<platform::display::MovieClip> art);

  platform::display::DisplayObjectPtr btn_confirm() const { return part("btn_confirm"); }
  // The cell of that index on the grid's current frame, or null.
  std::shared_ptr<platform::display::MovieClip> cell(size_t index) const;
  size_t shownCells() const;
  bool closed() const { return destroyed(); }

 private:
  // Closing: icons dropped, the icon queue released, the art taken away.
  void teardown() override;
  void show(int kind, const std::vector<std::string>& rewards, std::string_view theme,
            const std::optional<std::string>& title, const std::optional<std::string>& text);
  void loadIcon(size_t index, const Entry& entry);

  std::shared_ptr<platform::display::MovieClip> grid() const { return part<platform::display::MovieClip>("rewardMC"); }
};

}  // namespace dw
