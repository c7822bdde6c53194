#pragma once
// The player record: the signed-in account and its current character, held once for the whole run as class-level
// state. Every part of the client reads and writes its fields by name (Character::char_id, Character::character_gold,
// ...); the fields and their start values are in CharacterFields.h. The server owns the truth: the operations here
// only mirror on the client what a reply has already decided, and none of them calls the server.
//
// Groups of operations:
//   - figures held as decimal text: intOf, textOf;
//   - prices, display and names: priceIndex, display*, getSquad*, getLeagueFullName, RANK_NAMES;
//   - settings stores: loadClientSettings, saveClientSettings, syncAutoCfg;
//   - battle set-up: spendRecruits, resetBattleInfo;
//   - server clock: hasServerClock, serverClockMs;
//   - attributes and skills: getSkillAttributes, isAttributesExcedingLevel, getEquippedSkillsAsArray;
//   - rewards and owned lists (CharacterLists.cpp): addRewards, add*/remove*/get* of the lists, ownership tests;
//   - name colours (CharacterNames.cpp): colorifyText, hasCustomNameColor, resetNameTextField, recolor.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Storage/CharacterFields.h"

namespace platform::display {
class TextField;
}
namespace platform::store {
class LocalStore;
}

namespace dw {

// The shell's own battle flags that resetBattleInfo clears when it is given the shell; the shell object derives
// from this, so its fields keep their names (main.is_exam_stage2, ...).
struct ShellBattleFlags {
  bool is_jounin_exam_stage2 { false };
  bool is_jounin_exam_stage3 { false };
  bool is_jounin_exam_stage4 { false };
  bool is_jounin_exam_stage5 { false };
  // Chapter 1 of special jounin stages 1 to 5.
  bool is_special_jounin_exam_s1c1 { false };
  bool is_special_jounin_exam_s2c1 { false };
  bool is_special_jounin_exam_s3c1 { false };
  bool is_special_jounin_exam_s4c1 { false };
  bool is_special_jounin_exam_s5c1 { false };
  bool is_special_jounin_exam_s1c2 { false };
  bool is_special_jounin_exam_s2c2 { false };
  bool is_special_jounin_exam_s3c2 { false };
  bool is_special_jounin_exam_s4c2 { false };
  bool is_special_jounin_exam_s5c2 { false };
  bool is_special_jounin_exam_s6c1 { false };
  bool is_special_jounin_exam_s6c2 { false };
  bool is_special_jounin_exam_s6c3 { false };
  // Chapter 1 of ninja tutor stages 1 to 5.
  bool is_ninja_tutor_exam_s1c1 { false };
  bool is_ninja_tutor_exam_s2c1 { false };
  bool is_ninja_tutor_exam_s3c1 { false };
  bool is_ninja_tutor_exam_s4c1 { false };
  bool is_ninja_tutor_exam_s5c1 { false };
  bool is_ninja_tutor_exam_s1c2 { false };
  bool is_ninja_tutor_exam_s2c2 { false };
  bool is_ninja_tutor_exam_s3c2 { false };
  bool is_ninja_tutor_exam_s4c2 { false };
  bool is_ninja_tutor_exam_s5c2 { false };
  bool is_ninja_tutor_exam_s6c1 { false };
  bool is_ninja_tutor_exam_s6c2 { false };
  bool is_exam_stage2 { false };
  bool is_exam_stage3 { false };
  bool is_exam_stage4 { false };
  bool is_exam_stage5 { false };
  bool is_grade_s_stage_4 { false };
  bool is_grade_s_stage_5 { false };
  platform::Value exam_enemy;
  int32_t stage3_battle { 0 };
  // The player side's remaining HP, CP, SP and revive states between chained battles.
  std::vector<platform::Value> remainingStatus;

  // A battle of chapter 1 of either exam's stages 1 to 5 is under way.
  bool firstChapterBattle() const {
    return is_special_jounin_exam_s1c1 || is_special_jounin_exam_s2c1 || is_special_jounin_exam_s3c1 ||
           is_special_jounin_exam_s4c1 || is_special_jounin_exam_s5c1 || is_ninja_tutor_exam_s1c1 ||
           is_ninja_tutor_exam_s2c1 || is_ninja_tutor_exam_s3c1 || is_ninja_tutor_exam_s4c1 || is_ninja_tutor_exam_s5c1;
  }
};

class Character {
  static CharacterFields& fields();

 public:
  Character() = delete;

  // Puts every field back to its start value (tests call it between cases).
  static void reset();

  // --- figures held as decimal text --------------------------------------------------------------------------------
  // An empty or non-numeric text reads as 0; the figure is cut and wrapped to 32 bits.
  static int32_t intOf(std::string_view decimalText);
  // The shortest decimal text of a figure ("12", "2.5").
  static std::string textOf(double figure);

  // --- prices, display and names -------------------------------------------------------------------------------------
  static int32_t priceIndex();
  static const std::string& displayWeapon();
  static const std::string& displayBackItem();
  static const std::string& displaySet();
  static const std::string& displayHair();
  static const std::string& displayHairColor();
  static std::string getSquadName(int32_t index);
  static int32_t getSquadId(std::string_view name);
  static std::string getSquadFullName(int32_t index);
  static std::string getLeagueFullName(int32_t index);
  // Rank names by rank code 1..9 (index 0 is unused).
  static constexpr std::string_view RANK_NAMES[10] = { "",
                                                       "Genin",
                                                       "Chunin",
                                                       "Tensai Chunin",
                                                       "Jounin",
                                                       "Tensai Jounin",
                                                       "Special Jounin",
                                                       "Tensai Special Jounin",
                                                       "Ninja Tutor",
                                                       "Senior Ninja Tutor" };

  // --- settings stores -------------------------------------------------------------------------------------------------
  static constexpr const char* CLIENT_SETTINGS_STORE = "vey_client_settings";
  static constexpr const char* AUTO_BATTLE_STORE = "vey_auto_battle";
  // The local store that holds them; the start-up sets it. Without one, loading and choosing find nothing and
  // saving keeps nothing, as with a failing store.
  static inline std::shared_ptr<platform::store::LocalStore> localStore;
  static void loadClientSettings();
  static void saveClientSettings();
  static void syncAutoCfg();
  // The battle state registers here to receive the stored auto-battle switch; unset, the battle state is skipped.
  static inline std::function<void(bool)> battleAutoBattleHook;

  // --- battle set-up ---------------------------------------------------------------------------------------------------
  static void spendRecruits();
  static void resetBattleInfo(ShellBattleFlags* shell = nullptr);

  // --- server clock ----------------------------------------------------------------------------------------------------
  static bool hasServerClock() { return fields().server_time > 0; }
  // The server's local time in Unix milliseconds at the runtime's millisecond counter runtimeMs; only meaningful
  // while hasServerClock().
  static double serverClockMs(int64_t runtimeMs);

  // --- attributes and skills -----------------------------------------------------------------------------------------
  static int32_t getSkillAttributes(std::string_view elementCode);
  static bool isAttributesExcedingLevel();
  static std::vector<std::string> getEquippedSkillsAsArray(std::optional<std::string_view> list = std::nullopt);

  // --- rewards and owned lists -------------------------------------------------------------------------------------------
  // A reward list: one text of reward strings joined by ",", an array of them, or null (nothing happens). Granted all
  // or nothing: each reward is read once (RewardString) and every figure it writes goes through the reply reader
  // with its range: a currency's amount between 0 and what its balance holds, the balance after the list within its
  // range, an item's quantity a count, at most MOST_REWARDS rewards. A list that does not stand changes nothing; the
  // refusal says why ("" when the list was granted).
  static constexpr size_t MOST_REWARDS = 1000;
  static std::string addRewards(const platform::Value& rewards);
  // The refusal addRewards would give the list, without granting anything ("" when it would be granted).
  static std::string rewardsRefusal(const platform::Value& rewards);
  static std::vector<std::string> fillRewards(const std::vector<std::string>& ids);
  static void addWeapon(const std::string& id);
  static void addBack(const std::string& id);
  static void addAccessory(const std::string& id);
  static void addSet(const std::string& id);
  static void addTimes(void (*operation)(const std::string&), const std::string& id, int32_t times);
  static void addHair(const std::string& id);
  // The first argument may carry its own count after ":", which then replaces the second.
  static void addMaterials(std::string_view idOrIdCount, int32_t count = 1);
  static void addEssentials(std::string_view idOrIdCount, int32_t count = 1);
  static void addConsumables(std::string_view idOrIdCount, int32_t count = 1);
  static void replaceMaterials(std::string_view idOrIdCount, int32_t count = 1);
  static void removeWeapon(std::string_view id, int32_t count = 1);
  static void removeBackItem(std::string_view id, int32_t count = 1);
  static void removeAccesory(std::string_view id, int32_t count = 1);
  static void removeSet(std::string_view id, int32_t count = 1);
  static void removeMaterials(std::string_view id, int32_t count = 1);
  static void removeEssentials(std::string_view id, int32_t count = 1);
  static void removeConsumables(std::string_view id, int32_t count = 1);
  static void removeHair(std::string_view id);
  static void updateSkills(std::string_view id, bool add = true);
  static int32_t getMaterialAmount(std::string_view id);
  static int32_t getEssentialAmount(std::string_view id);
  static int32_t getConsumableAmount(std::string_view id);
  static std::vector<std::string> getMaterialsAsArray();
  static std::vector<std::string> getEssentialsAsArray();
  static int32_t hasSkill(std::string_view id);
  static bool checkIfItemExists(std::string_view list, std::string_view id);
  static bool isItemOwned(std::string_view id);

  // --- filled from replies (CharacterData.cpp) ---------------------------------------------------------------------------
  // The digest the deployment shares with the server, for lists the server signs (the recruiters).
  using Digest = std::function<std::string(std::string_view)>;
  // The record fills itself from a character-data reply: appearance, inventory (sorted by level), slots,
  // attributes, events, recruits, clock, clan, talents. False when the recruiters' list failed its digest: then no
  // recruit is kept.
  static bool fillFromCharacterData(const platform::Value& reply, const Digest& digest);
  // The account's part of a successful login reply: events hidden, village theme, bulk use, staff flag, seasons,
  // banners (the session itself is set by the login).
  static void fillFromLogin(const platform::Value& reply);
  // Orderings of the owned lists: by item level (ids with "hair" lose their amounts), by skill level, higher first.
  static std::string arrangeItemsByLevel(std::string_view list);
  static std::string arrangeByLevel(std::string_view list);
  // The recruited ids of a [list, digest] pair; ok is false when the digest does not match the first id.
  static std::vector<std::string> createArrayForRecruiters(const platform::Value& pair, const Digest& digest, bool& ok);

  // --- name colours ------------------------------------------------------------------------------------------------------
  // The name of the character as HTML text for a name field, coloured by its entry in rgb_data: a font tag of its
  // colour, or, for a gradient and a field, the plain name with a sweep started on the field. The name is always
  // escaped, so the result can go straight into the field's HTML text. A given field also gets the entry's glow
  // on top of its own filters (never stacked).
  static std::string colorifyText(const platform::Value& charId, std::string_view text,
                                  const std::shared_ptr<platform::display::TextField>& field = nullptr);
  static bool hasCustomNameColor(const platform::Value& charId);
  // Removes a sweep from the field and gives it back its own filters.
  static void resetNameTextField(const std::shared_ptr<platform::display::TextField>& field);
  // Colours the field's whole current text; name_color when no colour is given.
  static void recolor(const std::shared_ptr<platform::display::TextField>& field,
                      std::optional<uint32_t> color = std::nullopt);

  // --- fields ------------------------------------------------------------------------------------------------------------
  // --- session and account -----------------------------------------------------------------------------------------
  static inline std::string& sessionkey = fields().sessionkey;
  static inline std::string& account_id = fields().account_id;
  static inline std::string& account_username = fields().account_username;
  static inline int32_t& account_type = fields().account_type;
  static inline bool& is_staff = fields().is_staff;
  static inline int32_t& emblem_duration = fields().emblem_duration;
  static inline HudField<int32_t>& account_tokens = fields().account_tokens;
  static inline int32_t& account_market_coins = fields().account_market_coins;
  static inline bool& account_market_unlocked = fields().account_market_unlocked;
  static inline int32_t& account_referral_credits = fields().account_referral_credits;
  static inline std::vector<std::string>& hide_event = fields().hide_event;
  static inline std::vector<platform::Value>& banners = fields().banners;
  static inline std::string& village_theme = fields().village_theme;
  static inline int32_t& bulk_use_max = fields().bulk_use_max;
  static inline platform::Value& clan_season_number = fields().clan_season_number;
  static inline platform::Value& crew_season_number = fields().crew_season_number;
  static inline platform::Value& sw_season_number = fields().sw_season_number;
  static inline std::vector<std::string>& features = fields().features;
  static inline int32_t& welcome_status = fields().welcome_status;
  static inline int32_t& welcome_package_status = fields().welcome_package_status;
  static inline bool& is_new_char = fields().is_new_char;
  static inline bool& has_notification = fields().has_notification;
  static inline double& server_time = fields().server_time;
  static inline int32_t& server_utc_offset = fields().server_utc_offset;
  static inline int64_t& server_time_at = fields().server_time_at;
  // --- deployment and start-up values --------------------------------------------------------------------------------
  static inline std::string& build_num = fields().build_num;
  static inline std::string& client_version = fields().client_version;
  static inline double& login_cipher_iv = fields().login_cipher_iv;
  static inline std::string& login_cipher_key = fields().login_cipher_key;
  static inline std::string& cdn = fields().cdn;
  static inline bool& storage_delete = fields().storage_delete;
  static inline bool& web = fields().web;
  static inline std::string& pveHost = fields().pveHost;
  static inline std::string& pvePort = fields().pvePort;
  static inline bool& DEBUG_TOOLS = fields().DEBUG_TOOLS;
  static inline platform::Value& event_data = fields().event_data;
  static inline int32_t& event_current_page = fields().event_current_page;
  static inline std::string& event_current_tab = fields().event_current_tab;
  static inline platform::Value& rgb_data = fields().rgb_data;
  static inline uint32_t& name_color = fields().name_color;
  // --- roster of the character select (one entry per slot, as the server sent it) ------------------------------------
  static inline std::vector<platform::Value>& char_ids = fields().char_ids;
  static inline std::vector<platform::Value>& character_names = fields().character_names;
  static inline std::vector<platform::Value>& character_genders = fields().character_genders;
  static inline std::vector<platform::Value>& character_lvls = fields().character_lvls;
  static inline std::vector<platform::Value>& character_xps = fields().character_xps;
  static inline std::vector<platform::Value>& character_ranks = fields().character_ranks;
  static inline std::vector<platform::Value>& character_golds = fields().character_golds;
  static inline std::vector<platform::Value>& character_tps = fields().character_tps;
  static inline std::vector<platform::Value>& character_prestiges = fields().character_prestiges;
  static inline std::vector<platform::Value>& character_element_1s = fields().character_element_1s;
  static inline std::vector<platform::Value>& character_element_2s = fields().character_element_2s;
  static inline std::vector<platform::Value>& character_element_3s = fields().character_element_3s;
  static inline std::vector<platform::Value>& character_talent_1s = fields().character_talent_1s;
  static inline std::vector<platform::Value>& character_talent_2s = fields().character_talent_2s;
  static inline std::vector<platform::Value>& character_talent_3s = fields().character_talent_3s;
  static inline int32_t& selected_char = fields().selected_char;
  // --- character sheet -----------------------------------------------------------------------------------------------
  static inline platform::Value& char_id = fields().char_id;
  static inline std::string& character_name = fields().character_name;
  static inline int32_t& character_gender = fields().character_gender;
  // The record's fields keep the game's own names, as the other fields here do.
  // NOLINTBEGIN(readability-identifier-naming)
  static inline HudField<std::string, true>& character_lvl = fields().character_lvl;
  static inline HudField<std::string, true>& character_xp = fields().character_xp;
  // NOLINTEND(readability-identifier-naming)
  static inline std::string& character_rank = fields().character_rank;
  static inline HudField<std::string>& character_gold = fields().character_gold;
  static inline std::string& character_tp = fields().character_tp;
  static inline int32_t& character_ss = fields().character_ss;
  static inline std::string& character_prestige = fields().character_prestige;
  static inline int32_t& character_merit = fields().character_merit;
  static inline int32_t& character_pvp_point = fields().character_pvp_point;
  static inline std::string& character_element_1 = fields().character_element_1;
  static inline std::string& character_element_2 = fields().character_element_2;
  static inline std::string& character_element_3 = fields().character_element_3;
  static inline std::optional<std::string>& character_class = fields().character_class;
  static inline std::optional<std::string>& character_talent_1 = fields().character_talent_1;
  static inline std::optional<std::string>& character_talent_2 = fields().character_talent_2;
  static inline std::optional<std::string>& character_talent_3 = fields().character_talent_3;
  static inline std::optional<std::string>& character_senjutsu = fields().character_senjutsu;
  static inline int32_t& atrrib_wind = fields().atrrib_wind;
  static inline int32_t& atrrib_fire = fields().atrrib_fire;
  static inline int32_t& atrrib_lightning = fields().atrrib_lightning;
  static inline int32_t& atrrib_water = fields().atrrib_water;
  static inline int32_t& atrrib_earth = fields().atrrib_earth;
  static inline int32_t& atrrib_free = fields().atrrib_free;
  // --- owned items: counted lists ("id:count,..."), plain lists ("id,..."), levelled lists ("id:level,...") ---------
  static inline std::string& character_weapons = fields().character_weapons;
  static inline std::string& character_back_items = fields().character_back_items;
  static inline std::string& character_accessories = fields().character_accessories;
  static inline std::string& character_sets = fields().character_sets;
  static inline std::string& character_hairs = fields().character_hairs;
  static inline std::string& character_skills = fields().character_skills;
  static inline std::string& character_skills_upgraded = fields().character_skills_upgraded;
  static inline std::string& character_talent_skills = fields().character_talent_skills;
  static inline std::string& character_senjutsu_skills = fields().character_senjutsu_skills;
  static inline std::string& character_materials = fields().character_materials;
  static inline std::string& character_essentials = fields().character_essentials;
  static inline std::string& character_consumables = fields().character_consumables;
  static inline std::string& character_item_favorites = fields().character_item_favorites;
  static inline std::string& character_animations = fields().character_animations;
  // --- equipment -----------------------------------------------------------------------------------------------------
  static inline std::string& character_weapon = fields().character_weapon;
  static inline std::string& character_back_item = fields().character_back_item;
  static inline std::string& character_accessory = fields().character_accessory;
  static inline std::string& character_set = fields().character_set;
  static inline std::string& character_hair = fields().character_hair;
  static inline std::string& character_face = fields().character_face;
  static inline std::string& character_color_hair = fields().character_color_hair;
  static inline std::string& character_color_skin = fields().character_color_skin;
  static inline std::string& character_skill_set = fields().character_skill_set;
  static inline std::string& character_skill_set_original = fields().character_skill_set_original;
  static inline std::string& character_equipped_skills = fields().character_equipped_skills;
  static inline std::string& character_equipped_senjutsu_skills = fields().character_equipped_senjutsu_skills;
  static inline std::string& character_pet = fields().character_pet;
  static inline int32_t& character_pet_id = fields().character_pet_id;
  static inline platform::Value& equipped_animations = fields().equipped_animations;
  static inline bool& cosmetic_active = fields().cosmetic_active;
  static inline std::string& cosmetic_weapon = fields().cosmetic_weapon;
  static inline std::string& cosmetic_back_item = fields().cosmetic_back_item;
  static inline std::string& cosmetic_set = fields().cosmetic_set;
  static inline std::string& cosmetic_hair = fields().cosmetic_hair;
  static inline std::string& cosmetic_hair_color = fields().cosmetic_hair_color;
  // --- clan, crew and Shadow War -------------------------------------------------------------------------------------
  static inline int32_t& clan_id = fields().clan_id;
  static inline std::optional<std::string>& clan_name = fields().clan_name;
  static inline std::optional<std::string>& clan_banner = fields().clan_banner;
  static inline bool& clan_show_logo = fields().clan_show_logo;
  static inline platform::Value& clan_data = fields().clan_data;
  static inline platform::Value& clan_char_data = fields().clan_char_data;
  static inline platform::Value& clan_timestamp = fields().clan_timestamp;
  static inline bool& clan_season_open_ended = fields().clan_season_open_ended;
  static inline platform::Value& clan_season_rewards = fields().clan_season_rewards;
  static inline int32_t& clan_create_cost = fields().clan_create_cost;
  static inline int32_t& clan_rename_cost = fields().clan_rename_cost;
  static inline int32_t& crew_create_cost = fields().crew_create_cost;
  static inline int32_t& crew_rename_cost = fields().crew_rename_cost;
  static inline platform::Value& crew_data = fields().crew_data;
  static inline platform::Value& crew_char_data = fields().crew_char_data;
  static inline platform::Value& crew_timestamp = fields().crew_timestamp;
  static inline int32_t& clan_attack_id = fields().clan_attack_id;
  static inline std::vector<std::string>& clan_recruits = fields().clan_recruits;
  static inline std::vector<std::string>& clan_recruit_names = fields().clan_recruit_names;
  static inline platform::Value& squad_data = fields().squad_data;
  static inline platform::Value& shadow_war_season = fields().shadow_war_season;
  static inline platform::Value& shadow_war_battle_data = fields().shadow_war_battle_data;
  // --- battle set-up, left by the screen that starts a battle --------------------------------------------------------
  static inline std::string& battle_code = fields().battle_code;
  static inline std::string& mission_id = fields().mission_id;
  static inline platform::Value& mission_level = fields().mission_level;
  static inline int32_t& stage_grade_s_mission = fields().stage_grade_s_mission;
  static inline std::string& stage_mode = fields().stage_mode;
  static inline std::string& christmas_boss_id = fields().christmas_boss_id;
  static inline int32_t& christmas_boss_num = fields().christmas_boss_num;
  static inline std::string& ext_event_service = fields().ext_event_service;
  static inline std::optional<std::array<std::string, 2>>& ext_event_panel = fields().ext_event_panel;
  static inline bool& teammate_controllable = fields().teammate_controllable;
  static inline std::vector<std::string>& character_recruit_ids = fields().character_recruit_ids;
  static inline std::vector<std::string>& temp_recruit_ids = fields().temp_recruit_ids;
  static inline std::vector<std::string>& parked_recruit_ids = fields().parked_recruit_ids;
  static inline bool& keep_recruits = fields().keep_recruits;
  static inline std::vector<std::string>& battle_characters = fields().battle_characters;
  static inline std::vector<platform::Value>& battle_logs = fields().battle_logs;
  static inline platform::Value& encyclopedia_battle = fields().encyclopedia_battle;
  static inline bool& auto_battle = fields().auto_battle;
  static inline platform::Value& auto_cfg = fields().auto_cfg;
  static inline bool& auto_cfg_server = fields().auto_cfg_server;
  static inline int32_t& hunting_zone = fields().hunting_zone;
  static inline int32_t& eudemon_boss_num = fields().eudemon_boss_num;
  static inline int32_t& kojima_floor = fields().kojima_floor;
  static inline bool& _inBattle = fields()._inBattle;
  // --- mode flags ----------------------------------------------------------------------------------------------------
  static inline bool& is_hunting_house = fields().is_hunting_house;
  static inline bool& is_eudemon_garden = fields().is_eudemon_garden;
  static inline bool& is_kojima_tower = fields().is_kojima_tower;
  static inline bool& is_kojima_tower_return = fields().is_kojima_tower_return;
  static inline bool& is_clan_war = fields().is_clan_war;
  static inline bool& is_crew_war = fields().is_crew_war;
  static inline bool& is_squad_war = fields().is_squad_war;
  static inline bool& is_jounin_stage_4 = fields().is_jounin_stage_4;
  static inline bool& is_jounin_stage_5_1 = fields().is_jounin_stage_5_1;
  static inline bool& is_jounin_stage_5_2 = fields().is_jounin_stage_5_2;
  static inline bool& is_hard_mode = fields().is_hard_mode;
  // --- event flags: each names the event service that finishes its battle --------------------------------------------
  static inline bool& is_christmas_event = fields().is_christmas_event;
  static inline bool& is_valentine_event = fields().is_valentine_event;
  static inline bool& is_valentine_special_event = fields().is_valentine_special_event;
  static inline bool& is_hanami_event = fields().is_hanami_event;
  static inline bool& is_fortune_event = fields().is_fortune_event;
  static inline bool& is_ramadhan_event = fields().is_ramadhan_event;
  static inline bool& is_easter_event = fields().is_easter_event;
  static inline bool& is_circus_event = fields().is_circus_event;
  static inline bool& is_summer_event = fields().is_summer_event;
  static inline bool& is_summer_event_2025 = fields().is_summer_event_2025;
  static inline bool& is_summer_special_event = fields().is_summer_special_event;
  static inline bool& is_independence_event = fields().is_independence_event;
  static inline bool& is_halloween_event = fields().is_halloween_event;
  static inline bool& is_thanksgiving_event = fields().is_thanksgiving_event;
  static inline bool& is_thanksgiving_special_event = fields().is_thanksgiving_special_event;
  static inline bool& is_cny_event = fields().is_cny_event;
  static inline bool& is_anniversary_event = fields().is_anniversary_event;
  static inline bool& is_anniversary_spenemy_event = fields().is_anniversary_spenemy_event;
  static inline bool& is_salus_event = fields().is_salus_event;
  static inline bool& is_monster_hunter_event = fields().is_monster_hunter_event;
  static inline bool& is_delivery_event = fields().is_delivery_event;
  static inline bool& is_poseidon_event = fields().is_poseidon_event;
  static inline bool& is_confronting_death_event = fields().is_confronting_death_event;
  static inline bool& is_world_master_games_event = fields().is_world_master_games_event;
  static inline bool& is_yinyang_event = fields().is_yinyang_event;
  static inline bool& is_kyunoki_event = fields().is_kyunoki_event;
  static inline bool& is_batarizord_event = fields().is_batarizord_event;
  static inline bool& is_worldcup_event = fields().is_worldcup_event;
  // --- options (read at start-up from the settings store) ------------------------------------------------------------
  static inline bool& play_items_animation = fields().play_items_animation;
  static inline bool& intel_class_animation = fields().intel_class_animation;
  static inline bool& senjutsu_animation = fields().senjutsu_animation;
  static inline bool& is_stickman = fields().is_stickman;
  static inline bool& battle_tooltip = fields().battle_tooltip;
  // --- links and previews --------------------------------------------------------------------------------------------
  static inline std::weak_ptr<CharacterHud>& hud = fields().hud;
  static inline std::string& preview_wpn_id = fields().preview_wpn_id;
  static inline std::string& preview_bis_id = fields().preview_bis_id;
  static inline std::string& preview_set_id = fields().preview_set_id;
  static inline std::string& preview_hai_id = fields().preview_hai_id;
  // --- kept from the character data, read by nothing yet -------------------------------------------------------------
  static inline int32_t& slot_weapons = fields().slot_weapons;
  static inline int32_t& slot_back_items = fields().slot_back_items;
  static inline int32_t& slot_accessories = fields().slot_accessories;
  static inline int32_t& slot_sets = fields().slot_sets;
  static inline int32_t& slot_hairs = fields().slot_hairs;
  static inline std::vector<platform::Value>& character_recruit_npc_amount = fields().character_recruit_npc_amount;
  static inline platform::Value& clan_season = fields().clan_season;
  static inline platform::Value& crew_season = fields().crew_season;
  static inline platform::Value& clan_enemy_building = fields().clan_enemy_building;
  static inline platform::Value& defense_setup_request = fields().defense_setup_request;
  static inline bool& is_friend_berantem = fields().is_friend_berantem;
  static inline bool& is_jounin_stage_5_2_set = fields().is_jounin_stage_5_2_set;
  static inline std::string& hunting_house_boss_id = fields().hunting_house_boss_id;
  static inline int32_t& hunting_house_boss_num = fields().hunting_house_boss_num;
  static inline std::vector<platform::Value>& battle_enemies = fields().battle_enemies;

 private:
  // The reading of a reward list, and with grant its granting: the refusal, "" when it stands.
  static std::string grantRewards(const platform::Value& rewards, bool grant);
};

}  // namespace dw
