#include "packages/ExoticPackage.h"

#include <string>

#include "com/utils/DisplayNames.h"
#include "com/utils/GF.h"
#include "packages/ExoticSet.h"
#include "platform/display/MovieClip.h"
#include "platform/display/TextField.h"
#include "shell/main.h"

namespace dw {

DW_REGISTER_FEATURE(ExoticPackage::NAME, ExoticPackage);

namespace {

// The parts below panelMC.
constexpr Screen::Part PARTS[] = {
  { "btnClose" },
  { "pageMC.btn_prev" },
  { "pageMC.btn_next" },
  { "pageMC.txt_page", Screen::Text },
  { "exoticMC", Screen::Clip },
};
constexpr std::string_view ROOT = "panelMC";
DW_REGISTER_PARTS_UNDER(ExoticPackage::NAME, ROOT, PARTS);

constexpr int TABLE_PAGES = static_cast<int>(std::size(ExoticSet::MEMBERS)) / ExoticPackage::BUTTONS;

}  // namespace

std::string_view ExoticPackage::setOf(int page, int button) {
  if (page < 1 || page > TABLE_PAGES || button < 0 || button >= BUTTONS) return {};
  return ExoticSet::MEMBERS[static_cast<size_t>((page - 1) * BUTTONS + button)].name;
}

ExoticPackage::ExoticPackage(main& shell, const std::shared_ptr<DisplayObject>& movie)
    : Screen(shell, NAME, Options { .parts = PARTS, .movie = movie, .root = ROOT, .external = true }) {
  wire("btnClose", [this] { destroy(); });
  // A page is a frame of the sets' clip.
  wire("pageMC.btn_next", [this] { changePage(true); });
  wire("pageMC.btn_prev", [this] { changePage(false); });
  m_pager.attach(*this, { .label = part<TextField>("pageMC.txt_page"), .drawn = [this] { showPage(); } });
  // Taken off the stage with its host (a change of screen): the menu ends with it.
  events().addListener(art(), Event::REMOVED_FROM_STAGE, [this](Event& e) {
    if (e.targetObject() == art().get()) destroy();
  });
  m_pager.show(static_cast<size_t>(std::max(1, part<MovieClip>("exoticMC")->totalFrames())));
}

// The frame of the page and its set buttons (each page's frame holds buttons of its own).
void ExoticPackage::showPage() {
  auto pages = part<MovieClip>("exoticMC");
  pages->gotoAndStop(m_pager.page());
  for (int b = 0; b < BUTTONS; ++b)
    if (auto button = pages->getChildByPath("content.btn_" + std::to_string(b)))
      wire(button, [this, b] { openSet(b); });
}

void ExoticPackage::openSet(int button) {
  const std::string_view set = setOf(m_pager.page(), button);
  if (set.empty()) return;
  // The set's controller takes the host's place for the newest external screen; the menu stays open beneath.
  m_keep = std::static_pointer_cast<ExoticPackage>(shared_from_this());
  shell().loadExternalSwfPanel(std::string(set), std::string(set));
}

void ExoticPackage::teardown() { m_keep.reset(); }

}  // namespace dw
