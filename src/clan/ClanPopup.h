#pragma once
// What the clan popups share: the clan village they belong to, held weakly and taken as gone once it is destroyed;
// and keeping a fresh clan-data reply (the player record and the village hold the records, and the village is
// redrawn).
//
// A popup that derives from it and has its own teardown calls ClanPopup::teardown from it.
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "net/ClanData.h"
#include "shell/Screen.h"

namespace dw {

class ClanVillage;

class ClanPopup : public Screen {
 public:
  // village may be null: a popup opened without the clan village (the onigiri shop from elsewhere).
  ClanPopup(main& shell, std::string_view name, std::span<const Part> parts, ClanVillage* village);

 protected:
  // The village, or null once it is gone or destroyed.
  std::shared_ptr<ClanVillage> village() const;
  // The records the popup works from: the village's copy while it is there, else the player record's.
  const platform::Value& clanRecord() const;
  const platform::Value& memberRecord() const;
  // Stores fresh records in the player record and the village, which is redrawn.
  void keepRecords(const clan::Records& records);

  void teardown() override;

 private:
  std::weak_ptr<ClanVillage> m_village;
};

}  // namespace dw
