#pragma once
// The character select: the account's characters in six slots, the picked one's details and preview, and play,
// delete, upgrade, logout and creation on empty slots. Play loads the character into the player record and enters
// the game (CharacterSelectLoad.cpp). Art: "Panels.CharacterSelect" (fixtures/art/LoginRoad.cpp); the preview body
// is dressed from the item movies of items/ (fixtures/art/BodyParts.cpp). Its parts table is at the top of
// CharacterSelect.cpp.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "com/amf/Reply.h"
#include "platform/display/Event.h"
#include "platform/display/MovieClip.h"
#include "platform/display/TextField.h"
#include "platform/loader/AssetLoader.h"
#include "platform/runtime/Runtime.h"
#include "platform/value/Value.h"
#include "shell/Screen.h"

namespace dw {

class CharacterSelect : public Screen {
 public:
  static constexpr std::string_view NAME = "Panels.CharacterSelect";
  static constexpr int SLOTS = 6;
  static constexpr int64_t PREVIEW_TIMEOUT_MS = 9500;
  static constexpr double NAME_SIZE = 78, HEADING_SIZE = 47, NAME_MAX_WIDTH = 720, NAME_MIN_SIZE = 22;

  static constexpr int PREVIEW_CONNECTIONS = 5;
  // Where the preview body stands: at most this scale, within this box, centred on x and standing on y.
  static constexpr double PREVIEW_MAX_SCALE = 6.2, PREVIEW_MAX_WIDTH = 570, PREVIEW_MAX_HEIGHT = 526,
                          PREVIEW_CENTRE_X = 510, PREVIEW_BOTTOM_Y = 726;

  // The movies of an appearance for the preview (weapon, back item, clothing, hair, face) and its colours: the
  // hair colours as sent, the skin tint (-1 for none).
  struct PreviewIds {
    std::string weapon, back, clothing, hair, face;
    std::string hairColor;
    double skinColor { -1 };
  };

  // What entering the game reads from "SystemLogin.getCharacterData" beside the lists the record copies as they
  // come: the figures the village shows and counts with, each checked in its range before anything is kept, and the
  // news to open (the board, else the announcements' text).
  struct Entry {
    platform::Value newsBoard;
    std::optional<std::string> announcements;
  };
  static Typed<Entry> readEntry(const platform::Value& reply);
  // The event catalogue of "EventsService.get": the seasonal list (none when the reply brings none) and the other
  // lists as they come.
  struct EventCatalog {
    std::optional<platform::Value> seasonal;
    platform::Value rest = platform::Value::object();
  };
  static Typed<EventCatalog> readEventCatalog(const platform::Value& reply);

  CharacterSelect(main& shell, const platform::Value& argument = nullptr);
  ~CharacterSelect() override;

  void charResponse(const platform::Value& reply);
  void selectSlot(int index);
  void createChar(int slot);
  void deleteChar();
  void upgradeAccount();
  void logOut();
  void playGame();
  void getLoginResponse(const platform::Value& reply);
  void onEventCatalogRefresh(const platform::Value& reply);
  // Replaces the lists of Character::event_data by the reply's; seasonal entries keep the picture of an old entry
  // of the same screen, and those left without one load it from their address in the background (through the
  // shell's loader, when a shell is given).
  static void refreshEventCatalog(const platform::Value& reply, main* shell = nullptr);
  // Loads the banner at img in the background; once it arrives, every seasonal entry of that address still
  // without a picture shows it. A failed load is ignored.
  static void loadLateBanner(main& shell, const std::string& img);
  void clearSlots();
  void setButtons(bool on);
  void loadRosterAppearance(const platform::Value& charId, int gender);
  void loadRosterParts(const platform::Value& sets, int gender, int revision);
  void finishRosterAppearance(int revision);
  void rosterAppearanceUnavailable(int revision);
  void stopRosterAppearance();

  static PreviewIds previewIds(const platform::Value& sets, int gender);

  int selectedIndex() const { return m_selectedIndex; }
  int occupied() const { return m_count; }
  std::shared_ptr<platform::display::MovieClip> slot(int index) const;
  const std::shared_ptr<platform::display::TextField>& rosterName() const { return m_rosterName; }
  const std::shared_ptr<platform::display::TextField>& rosterDetails() const { return m_rosterDetails; }
  const std::shared_ptr<platform::display::TextField>& rosterCount() const { return m_rosterCount; }
  int appearanceRequests() const { return m_appearanceRequests; }

 private:
  void clearSelection();
  void queueRosterPart(const std::string& id, const std::vector<std::string>& parts);
  std::shared_ptr<platform::display::DisplayObjectContainer> previewBody() const;
  void enterGame(const Entry& entry);
  void leave();
  void teardown() override;

  std::shared_ptr<platform::display::TextField> m_rosterName, m_rosterDetails, m_rosterCount;
  class Roster;
  std::unique_ptr<Roster> m_roster;
  int m_selectedIndex { -1 };
  int m_count { 0 };
  std::map<std::string, platform::Value> m_appearanceById;
  uint64_t m_previewTimeout { 0 };
  std::shared_ptr<platform::LoaderQueue> m_previewLoader;
  int m_portraitRevision { 0 };
  int m_appearanceRequests { 0 };
};

}  // namespace dw
