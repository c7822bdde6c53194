/*
 * Runs the menu as a chain of server answers: the constructor parks the movie's clips and asks for
 * the state, and the answer either hands over to KageSkillPackage or draws the plan list and, with
 * a Kage followed, that Kage's tree. Follow and claim go out through send(), and an accepted reply
 * brings a whole new state that replaces m_state before the redraw. m_openPlan and m_selected hold
 * what is open or picked, with -1 for nothing. A popup's children are looked up after its clip has
 * moved to its open frame. Leaving goes through destroy().
 */
#include "events/KageMenu.h"

#include "Storage/Character.h"
#include "com/utils/DisplayNames.h"
#include "events/BossEvent.h"
#include "platform/display/MovieClip.h"
#include "shell/GetReward.h"
#include "shell/Tolvenhart.h"
#include "shell/main.h"

namespace dw {

using namespace platform::display;
using kage::child;

DW_REGISTER_FEATURE(KageMenu::NAME, KageMenu);

namespace {

// What the placeholder art must bring; the popups' insides exist on their open frames only.
constexpr Screen::Part ART_PARTS[] = {
  { "panel", Screen::Clip },
  { "panel.panel", Screen::Holder },
  { "panel.panel.tittleen", Screen::Object },
  { "panel.panel.btnClose", Screen::Object },
  { "panel.panel.List_5", Screen::Holder },
  { "panel.panel.greenrealplan", Screen::Clip },
};
DW_REGISTER_PARTS(KageMenu::NAME, ART_PARTS);

// Gives null for a null object as well as for one that is no MovieClip, so callers test the result
// once before moving a frame.
std::shared_ptr<MovieClip> clipOf(const DisplayObjectPtr& object) {
  return std::dynamic_pointer_cast<MovieClip>(object);
}

std::vector<std::string_view> popupNames() {
  std::vector<std::string_view> names(std::begin(KageMenu::PLANS), std::end(KageMenu::PLANS));
  names.insert(names.end(), std::begin(KageMenu::TREES), std::end(KageMenu::TREES));
  return names;
}

}  // namespace

// Order matters here: the outer clip is put on REST_OUTER before its inner panel is looked up, and
// the popups are parked on frame 1, their closed frame, before the layout is fitted. getData()
// comes last because its answer draws into m_panel.
KageMenu::KageMenu(main& host, const std::shared_ptr<DisplayObject>& movie) : KageScreen(host, NAME, movie) {
  if (auto root = clipOf(m_root)) root->stop();
  m_outer = child(m_root, "panel");
  if (auto outer = clipOf(m_outer)) outer->gotoAndStop(REST_OUTER);
  m_panel = child(m_outer, "panel");
  const auto popups = popupNames();
  if (m_panel) {
    kage::rewind(*m_panel, popups);
    for (std::string_view name : popups)
      if (auto p = clipOf(child(m_panel, name))) p->gotoAndStop(1);
    kage::english(m_panel);
    if (auto* panel = dynamic_cast<DisplayObjectContainer*>(m_panel.get()))
      kage::fit(*m_root, *m_outer, *panel, popups, MAX_SCALE, kage::BACKDROP);
  }
  getData();
}

DisplayObjectPtr KageMenu::popup(std::string_view name) const { return child(m_panel, name); }

// Null without a state or a followed Kage. drawTree() and drawRequirements() lean on that: a panel
// in hand means m_state and followed() can be dereferenced without another test.
DisplayObjectPtr KageMenu::treePanel() const {
  const auto* followed = m_state ? m_state->followed() : nullptr;
  return followed ? child(popup(TREES[m_state->kage]), "panel") : nullptr;
}

// --- calls -----------------------------------------------------------------------------------------------------------

void KageMenu::getData() {
  // A refused or failed opening says so and closes the menu.
  send(
      "getData", Value::array(), [this](const Reply& reply) { onData(reply); },
      [this](const Reply& reply) {
        // The message goes out first, since close() destroys this screen.
        shell().showMessage(kage::refusalText(reply));
        close();
      },
      [this] { close(); });
}

void KageMenu::onData(const Reply& reply) {
  auto got = kage::readState(reply.raw());
  if (!got) {
    shell().showMessage(got.refusal());
    return close();
  }
  m_state = *got;
  // stayOnTree is tested before it is cleared, so one reopening uses it up: a complete path shows
  // its tree once, and the next opening hands over again.
  if (m_state->kage >= 0 && m_state->completed && !stayOnTree) return handOver();
  stayOnTree = false;
  drawMenu();
  if (m_state->followed()) showTree();
}

// --- the menu and the plans ------------------------------------------------------------------------------------------

void KageMenu::drawMenu() {
  auto* panel = dynamic_cast<DisplayObjectContainer*>(m_panel.get());
  if (!panel || !m_state) return;
  kage::english(m_panel);
  kage::retitle(*panel, child(m_panel, "tittleen"), kage::TITLE);
  text(m_panel, "waringTxt", "");
  // drawMenu() runs again after a follow, so the close button is wired only while it has no click
  // listener; otherwise listeners would pile up. The local variable close hides the method, hence
  // this->close().
  if (auto close = child(m_panel, "btnClose"); close && !events().has(close.get(), EventHandler::CLICK))
    wire(close, [this] { this->close(); });
  for (int i = 0; i < kage::KAGES; ++i) {
    auto list = child(m_panel, "List_" + std::to_string(i + 1));
    if (!list) continue;
    kage::english(list);
    const bool followedOne = m_state->kage == i;
    // The followed Kage's plan stays open to view; another needs the server's enabled flag, and a
    // missing entry or flag counts as disabled. With kage 2, List_3 is enabled and gets the
    // (Following) mark whatever kages[2] says.
    const bool enabled = followedOne || (static_cast<size_t>(i) < m_state->kages.size() &&
                                         m_state->kages[static_cast<size_t>(i)].enabled.value_or(false));
    kage::button(
        shell(), events(), list, [this, i] { openPlan(i); }, enabled,
        followedOne ? std::string_view(" (Following)") : std::string_view());
  }
}

void KageMenu::openPlan(int i) {
  if (!m_state || i < 0 || i >= kage::KAGES) return;
  auto plan = popup(PLANS[i]);
  auto clip = clipOf(plan);
  if (!clip) return;
  // Recorded only once the clip is found, so an index out of range or absent art leaves m_openPlan
  // as it was. The clip must stand on REST_PLAN before its inner panel is fetched below.
  m_openPlan = i;
  clip->gotoAndStop(REST_PLAN);
  kage::coverPopup(*m_root, plan);
  auto inner = child(plan, "panel");
  if (!inner) return;
  kage::rewind(*inner);
  kage::english(inner);
  kage::english(child(inner, "nothing"));
  // The state may list fewer Kages than the menu has plans; k is then null, which hides the skill
  // icons and disables Follow.
  const kage::Kage* k =
      static_cast<size_t>(i) < m_state->kages.size() ? &m_state->kages[static_cast<size_t>(i)] : nullptr;
  for (int s = 0; s < kage::SKILLS; ++s) {
    auto holder = child(inner, "skillIcon_" + std::to_string(s));
    if (!holder) continue;
    const bool shown = k && k->skills.size() > static_cast<size_t>(s);
    holder->setVisible(shown);
    if (shown) icon(holder, k->skills[static_cast<size_t>(s)]);
  }
  // Art names count from 1, so plan 0 has ticket_1Btn. The button is visible only while no Kage is
  // followed, which the state marks with a kage below 0.
  if (auto ticket = child(inner, "ticket_" + std::to_string(i + 1) + "Btn")) {
    ticket->setVisible(m_state->kage < 0);
    kage::button(
        shell(), events(), ticket, [this] { askFollow(); }, k && k->enabled.value_or(false), "Follow");
  }
  if (auto close = child(inner, "btnClose"))
    kage::button(
        shell(), events(), close, [this] { closePlan(); }, true);
}

// Does nothing when no plan is open, so onFollow() can call it without checking.
void KageMenu::closePlan() {
  if (m_openPlan < 0) return;
  if (auto clip = clipOf(popup(PLANS[m_openPlan]))) clip->gotoAndStop(1);
  m_openPlan = -1;
}

void KageMenu::askFollow() {
  if (!m_state || m_openPlan < 0) return;
  const kage::Kage* k = static_cast<size_t>(m_openPlan) < m_state->kages.size()
                            ? &m_state->kages[static_cast<size_t>(m_openPlan)]
                            : nullptr;
  const std::string name = k && !k->name.empty() ? k->name : "this Kage";
  confirm("Follow " + name + "?\nYou can follow only ONE Kage, and this cannot be changed.", [this] { follow(); });
}

// The index is read when the question is confirmed, not when it was asked: with the plan closed in
// between, nothing is sent. It counts from 0, so the third plan sends 2.
void KageMenu::follow() {
  if (m_openPlan < 0) return;
  send("selectKage", Value::array({ m_openPlan }), [this](const Reply& reply) { onFollow(reply); });
}

void KageMenu::onFollow(const Reply& reply) {
  auto got = kage::readState(reply.raw());
  if (!got) return shell().showMessage(got.refusal());
  m_state = *got;
  // Closed before the redraw, so the tree popup does not open with the plan still up.
  closePlan();
  drawMenu();
  if (m_state->followed()) showTree();
}

// --- the tree --------------------------------------------------------------------------------------------------------

void KageMenu::showTree() {
  // followed() must be tested before kage is used as an index into TREES, since kage is negative
  // while nobody is followed.
  if (!m_state || !m_state->followed()) return;
  auto tree = popup(TREES[m_state->kage]);
  auto clip = clipOf(tree);
  if (!clip) return;
  clip->gotoAndStop(REST_TREE);
  kage::coverPopup(*m_root, tree);
  auto inner = child(tree, "panel");
  if (!inner) return;
  kage::rewind(*inner);
  if (auto reward = child(inner, "popUpGetReward")) reward->setVisible(false);
  text(inner, "requireTxt", "Requirements");
  text(inner, "waringTxt", "Win battles to collect Kage Essence, then claim each mission in order.");
  if (auto close = child(inner, "btnClose"))
    kage::button(
        shell(), events(), close, [this] { this->close(); }, true);
  // A freshly opened tree has no mission picked, which keeps the requirement slots hidden until
  // select() is called.
  m_selected = -1;
  drawTree();
}

// Redraws the whole tree from m_state and m_selected: on opening, on a pick and on a claim. It
// ends in drawRequirements(), so the missions and the requirements show the same selection.
void KageMenu::drawTree() {
  auto inner = treePanel();
  if (!inner) return;
  const kage::State& s = *m_state;
  const kage::Kage& k = *s.followed();
  kage::button(
      shell(), events(), child(inner, "battlebtn"), [this] { battle(); }, true, "Battle");
  for (int e = 0; e < kage::ESSENCES; ++e) {
    auto have = child(inner, "haveItem" + std::to_string(e));
    if (!have) continue;
    const std::string& id = s.essences[static_cast<size_t>(e)];
    have->setVisible(!id.empty());
    if (id.empty()) continue;
    icon(child(have, "holder"), id);
    text(have, "txt", std::to_string(s.owned[static_cast<size_t>(e)]));
  }
  for (int m = 0; m < kage::MISSIONS; ++m) {
    const size_t at = static_cast<size_t>(m);
    // A Kage with fewer missions than MISSIONS gives an empty reward for the rest, and icon()
    // leaves a slot alone on an empty id.
    const std::string reward = at < k.missions.size() ? k.missions[at].reward : std::string();
    if (auto slot = child(inner, "skill_" + std::to_string(m))) {
      icon(slot, reward);
      if (auto tick = child(slot, "tickMC")) tick->setVisible(s.claimed[at]);
      if (auto light = child(slot, "light")) light->setVisible(m == m_selected);
    }
    if (auto mission = child(inner, "mission_" + std::to_string(m))) {
      // A claimed mission shows the tick in its slot and loses its View button; an unclaimed one
      // keeps the button, enabled by kage::unlocked() from the claims so far.
      mission->setVisible(!s.claimed[at]);
      if (!s.claimed[at])
        kage::button(
            shell(), events(), mission, [this, m] { select(m); }, kage::unlocked(m, s.claimed), "View");
    }
  }
  drawRequirements();
}

void KageMenu::drawRequirements() {
  auto inner = treePanel();
  if (!inner) return;
  const kage::State& s = *m_state;
  const kage::Kage& k = *s.followed();
  // m is null for -1 or an index past the Kage's missions; each need then reads as 0 and the
  // requirement slots are hidden.
  const kage::Mission* m = m_selected >= 0 && static_cast<size_t>(m_selected) < k.missions.size()
                               ? &k.missions[static_cast<size_t>(m_selected)]
                               : nullptr;
  for (int e = 0; e < kage::ESSENCES; ++e) {
    auto slot = child(inner, "rewardItem" + std::to_string(e));
    if (!slot) continue;
    const size_t at = static_cast<size_t>(e);
    const int64_t need = m ? m->need[at] : 0;
    // A slot appears only for an essence the mission asks for. With 3 owned and 5 needed the text
    // is 3/5; a need of 0 hides the slot.
    const bool shown = need > 0 && !s.essences[at].empty();
    slot->setVisible(shown);
    if (!shown) continue;
    icon(child(slot, "holder"), s.essences[at]);
    text(slot, "txt", std::to_string(s.owned[at]) + "/" + std::to_string(need));
  }
  kage::button(
      shell(), events(), child(inner, "missionclaim"), [this] { claim(); }, kage::claimable(s, m_selected), "Claim");
}

void KageMenu::select(int mission) {
  if (!m_state || !m_state->followed()) return;
  m_selected = mission;
  drawTree();
}

void KageMenu::claim() {
  // Tested again although the button is already enabled by the same rule, because this method is
  // public and can be called without the button.
  if (!m_state || !kage::claimable(*m_state, m_selected)) return;
  send("claimMission", Value::array({ m_selected }), [this](const Reply& reply) { onClaim(reply); });
}

void KageMenu::onClaim(const Reply& reply) {
  auto got = kage::readState(reply.raw());
  if (!got) return shell().showMessage(got.refusal());
  // addRewards() answers with a refusal text, empty on success. A refusal ends here, before the
  // essences, m_state or the tree are touched.
  if (const std::string refused = Character::addRewards(got->reward); !refused.empty())
    return shell().showMessage(refused);
  // Takes both the old and the new state, so it runs before m_state is replaced.
  kage::syncEssences(*m_state, *got);
  bossevent::refreshHud(shell());
  std::shared_ptr<DisplayObject> popup;
  // An empty array, a null or a value that reads as empty text opens no reward popup, and popup
  // stays null for the test below.
  if (got->reward.is_array() ? !got->reward.empty() : !got->reward.is_null() && platform::toString(got->reward) != "")
    popup = shell().giveReward(1, got->reward, "independence");
  m_state = *got;
  // The claimed mission is no longer a pick; clearing it empties the requirements in the redraw.
  m_selected = -1;
  drawTree();
  if (!m_state->completed) return;
  // The apprenticeship screen would cover the reward popup beneath its movie: it opens once the popup is closed.
  if (!popup || !popup->parent()) return handOver();
  // The target test lets only the popup's own removal count, not that of an object inside it. The
  // raw pointer is captured for comparison alone, so it does not keep the popup alive.
  events().addListener(popup, Event::REMOVED, [this, target = popup.get()](Event& e) {
    if (e.target() == target) handOver();
  });
}

// --- leaving -----------------------------------------------------------------------------------------------------------

void KageMenu::handOver() {
  // The shell is fetched before destroy(), so loading the next screen does not go through this one
  // after its teardown. battle() keeps the same order.
  main& host = shell();
  destroy();
  host.loadExternalSwfPanel("KageSkillPackage", "KageSkillPackage");
}

void KageMenu::battle() {
  main& host = shell();
  destroy();
  host.loadExternalSwfPanel("KageBattle", "KageBattle");
}

void KageMenu::close() { destroy(); }

// release() also empties m_state, so a later openPlan(), select() or claim() returns at its first
// test.
void KageMenu::teardown() { release(); }

}  // namespace dw
