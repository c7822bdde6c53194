// The tournament panel's views and popups: the join screen, the create form, the tournament view with its players
// and prize bodies, the code popup, the two confirmations, a match's popup with its game list, the ready popup.
#include <algorithm>
#include <cmath>

#include "com/utils/DisplayNames.h"
#include "platform/clipboard/Clipboard.h"
#include "platform/display/Bitmap.h"
#include "platform/display/Event.h"
#include "platform/display/Graphics.h"
#include "platform/display/Stage.h"
#include "pvp/InvitePopup.h"
#include "pvp/PvP.h"
#include "pvp/TournamentPanel.h"
#include "pvp/battle/CharacterManager.h"
#include "shell/main.h"

namespace dw {

using platform::display::Bitmap;
using platform::display::Rectangle;
namespace tn = pvp::tournament;

namespace {

constexpr uint32_t BROWN_RIM = 0x3C1900;
constexpr uint32_t NAVY_RIM = 0x0E1E30;
constexpr uint32_t INACTIVE = 0x8C8C78;
// A row is 54 high with a gap of 4 below it. The last row needs no gap, which is why the list
// heights in matchPopup take 4 off.
constexpr double GAME_ROW = 58;

}  // namespace

// --- join screen ---------------------------------------------------------------------------------------------------

void TournamentPanel::joinView() {
  // The view is rebuilt from nothing each time, so whatever must survive a redraw lives in members
  // such as m_codeText.
  clearScene();
  image("frame_noarrows", 0, 0);
  closeButton("tn_close", 1430, 62, [this] { closeView(); });
  title("Tournament");
  // A picture may be missing; where its size is needed for the layout it is tested first and
  // simply left out.
  if (const auto& laurel = m_images["laurel"]) {
    const double w = laurel->width() * 0.42;
    image("laurel", 895 - w, 205, 0.42);
    // The negative scale flips the picture about its own left edge, so it is placed one width
    // further right and reaches back to 1035. Both laurels then stand 70 from the centre line at
    // 965.
    if (auto mirrored = image("laurel", 1035 + w, 205, 0.42)) mirrored->setScaleX(-0.42);
  }
  if (const auto& trophy = m_images["trophy"]) image("trophy", 965 - trophy->width() * 1.3 / 2, 215, 1.3);
  txt("Enter a Tournament Code", 965, 445, 34, GOLD, 'c', BROWN_RIM);
  input("tn_code", 720, 485, 360, 60, "K7Q2XM", m_codeText, tn::CODE_MOST,
        [this](const std::string& text) { m_codeText = text; });
  button("tn_join", "Join", 1095, 485, 170, 60, 30, [this] { sendJoin(); });
  txt("Invited players are added automatically.", 965, 595, 22, WHITE, 'c', NAVY_RIM);
  // Creating is offered only when the last state says there is no tournament and that this player
  // may create one; before any state has arrived the section stays away.
  if (m_state && m_state->none && m_state->canCreate) {
    auto line = std::make_shared<Sprite>();
    line->graphics().lineStyle(3, 0x78BEC8, 0.8);
    line->graphics().moveTo(560, 640);
    line->graphics().lineTo(1370, 640);
    m_scene->addChild(line);
    txt("Tournament Creators", 965, 690, 28, GOLD, 'c', BROWN_RIM);
    button("tn_create", "Create Tournament", 795, 730, 340, 64, 28, [this] { setView("create"); });
  }
}

void TournamentPanel::sendJoin() {
  // White space is removed before the cut to six characters, so a code typed with spaces does not
  // lose its end.
  const std::string code = tn::joinCode(m_codeText);
  if (code.empty()) return flash(NO_CODE);
  emit("Tournament.join", Value { { "code", code.substr(0, tn::CODE_MOST) } });
}

// --- create form ---------------------------------------------------------------------------------------------------

void TournamentPanel::createView() {
  // Made once and kept through redraws; otherwise each click on an option would throw away the
  // name and the other choices.
  if (!m_form) {
    const auto server = m_state ? tn::parseServerNow(m_state->serverNow) : std::nullopt;
    // The server's text is as old as the state, so the time since receipt is added to it.
    // m_receivedAt and the runtime's now() must be of the same clock.
    const int64_t now = server ? *server + (shell().runtime().now() - m_receivedAt) : tn::deviceNowMs();
    m_form = tn::Form::made(now);
  }
  tn::Form& form = *m_form;
  clearScene();
  image("frame_noarrows", 0, 0);
  closeButton("tn_close", 1430, 62, [this] { setView("join"); });
  title("Create Tournament", 103, 44);
  txt("Tournament Name", 500, 190, 26, GOLD, 'l', BROWN_RIM);
  input("tn_name", 500, 210, 920, 52, "Tournament name", form.name, tn::NAME_MOST, [this](const std::string& text) {
    if (m_form) m_form->name = text;
  });
  txt("Start Date", 710, 296, 26, GOLD, 'c');
  stepper("tn_date", 500, 316, 420, tn::dateLabel(form.start), [this](int d) {
    // The callbacks go through m_form again instead of the local reference, because the form may
    // be gone by the time of the click.
    if (!m_form) return std::string();
    // The result is not needed: when a step before today is refused, start is unchanged and the
    // label returned is the same date again.
    m_form->stepDate(d);
    return tn::dateLabel(m_form->start);
  });
  txt("Start Time", 1080, 296, 26, GOLD, 'c');
  stepper("tn_time", 960, 316, 240, tn::timeLabel(form.start), [this](int d) {
    if (!m_form) return std::string();
    m_form->stepTime(d);
    return tn::timeLabel(m_form->start);
  });
  txt("Current Server Time", 1300, 326, 18, GREY_BLUE, 'c', NAVY_RIM);
  m_serverClock = txt("00:00", 1300, 352, 22, WHITE, 'c');
  m_serverClock->setName("tn_serverClock");
  m_serverClockX = 1300;

  // value identifies the choice in the button's name and in the callback; caption is what the
  // player sees.
  struct Option {
    std::string value, caption;
  };
  // An inactive row stays visible but greyed, shows no selection and gets no actions.
  struct Row {
    const char* key;
    const char* label;
    std::vector<Option> options;
    std::string selected;
    bool active { true };
  };
  const auto n = [](int64_t v) { return std::to_string(v); };
  // The selection is compared as text, so the form's numbers are written out first. Values of the
  // number rows must parse as integers, since the callback hands them to stoll. "Starting From" is
  // active only while a longer series is chosen.
  const std::vector<Row> rows = {
    { "size",
      "Bracket Size",
      { { "8", "8 Players" }, { "16", "16 Players" }, { "32", "32 Players" }, { "64", "64 Players" } },
      n(form.size) },
    { "format",
      "Format",
      { { "single", "1v1" }, { "2v2", "2v2 (Coming Soon)" }, { "3v3", "3v3 (Coming Soon)" } },
      "single" },
    { "bo", "Matches", { { "1", "Bo1" }, { "3", "Bo3" }, { "5", "Bo5" } }, n(form.bo) },
    { "longBo", "Longer Series", { { "0", "Off" }, { "3", "Bo3" }, { "5", "Bo5" }, { "7", "Bo7" } }, n(form.longBo) },
    { "from",
      "Starting From",
      { { "qf", "Quarter-Finals" }, { "sf", "Semi-Finals" }, { "final", "Final" } },
      form.from,
      form.longBo != 0 },
    { "third", "3rd Place Match", { { "0", "Off" }, { "3", "Bo3" }, { "5", "Bo5" } }, n(form.third) },
  };
  for (size_t r = 0; r < rows.size(); ++r) {
    const Row& row = rows[r];
    const double y = 404 + 60.0 * static_cast<double>(r);
    txt(row.label, 500, y + 23, 24, row.active ? GOLD : INACTIVE);
    double x = 760;
    for (size_t i = 0; i < row.options.size(); ++i) {
      const Option& o = row.options[i];
      // The format row has no field in the form: "1v1" is always selected and does nothing, and
      // the others only flash a message.
      const bool format = std::string_view(row.key) == "format";
      const bool soon = format && i > 0;
      const double w = format ? (i == 0 ? 250 : 200) : 154;
      const bool selected = row.active && o.value == row.selected;
      std::function<void()> action;
      if (soon)
        action = [this, o] { flash(o.value + " tournaments are coming soon"); };
      else if (row.active && !format) {
        // Copied, because `rows` is gone once createView returns while the callback lives on with
        // the button.
        const std::string key = row.key, value = o.value;
        action = [this, key, value] {
          if (!m_form) return;
          if (key == "size")
            m_form->size = std::stoll(value);
          else if (key == "bo")
            m_form->bo = std::stoll(value);
          else if (key == "longBo")
            m_form->longBo = std::stoll(value);
          else if (key == "from")
            m_form->from = value;
          else if (key == "third")
            m_form->third = std::stoll(value);
          // Rebuilds the view so the selection moves, and so choosing a longer series wakes or
          // greys the "Starting From" row.
          redraw();
        };
      }
      auto b = button(std::string("tn_opt_") + row.key + "_" + o.value, o.caption, x, y, w, 46, soon ? 16 : 20,
                      std::move(action), false, selected);
      if (soon || !row.active) b->setAlpha(0.45);
      // Ordinary options are 154 wide with 12 between them, so they start at 760, 926, 1092 and
      // 1258.
      x += w + 12;
    }
  }
  button("tn_submit", "Create", 835, 786, 260, 60, 30, [this] { sendCreate(); });
  tick();
}

void TournamentPanel::sendCreate() {
  if (!m_form) return;
  // Checked before sending so a short name gets its message at once. The form is not cleared here,
  // and the entries remain if the request fails.
  if (!tn::nameAccepted(m_form->name)) return flash(NO_NAME);
  emit("Tournament.create", m_form->payload());
}

// --- the tournament view -------------------------------------------------------------------------------------------

void TournamentPanel::panelView() {
  // The caller must make sure a state is present; it is used here without a test.
  const tn::State& s = *m_state;
  clearScene();
  image("frame_noarrows", 0, 0);
  closeButton("tn_close", 1430, 62, [this] { closeView(); });
  title("Tournament");
  txt(tn::fit(s.name, 34, 410), 490, 178, 34, GOLD, 'l', BROWN_RIM)->setName("tn_title");
  std::string sub = s.startsAt ? "Starts " + *s.startsAt + "  |  " : std::string();
  txt(sub + tn::rulesText(s.rules), 492, 213, 17, WHITE, 'l', NAVY_RIM)->setName("tn_rules");
  txt("Tournament Code", 1122, 172, 22, GOLD, 'r');
  auto codeBox = box(1135, 147, 190, 50, WHITE, 1, 0x1E283C, 0, 0, 2);
  codeBox->setName("tn_codeBox");
  codeBox->setMouseEnabled(true);
  wire(std::static_pointer_cast<DisplayObject>(codeBox), [this] { copyCode(); });
  txt(s.code, 1150, 172, 28, FIELD_TEXT, 'l', NO_STROKE)->setName("tn_codeText");
  if (const auto& plate = m_images["plate_count"]) {
    // Scales the plate to a height of 52, so from y 245 its middle is 271, the line the count is
    // centred on.
    const double k = 52.0 / plate->height();
    image("plate_count", 1160, 245, k);
    txt(tn::countText(s), 1160 + plate->width() * k / 2, 271, 19, GREEN, 'c')->setName("tn_count");
  }
  const std::pair<const char*, const char*> tabs[] = { { "players", "Players" },
                                                       { "bracket", "Bracket" },
                                                       { "prize", "Prize Pool" } };
  double x = 490;
  for (const auto& [key, caption] : tabs) {
    // A string of its own for the callback, which compares it by content; key itself is a bare
    // pointer.
    const std::string k = key;
    button(
        std::string("tn_tab_") + key, caption, x, 245, 200, 52, 26,
        [this, k] {
          if (k == "bracket") {
            // Asks the state at the time of the click, not of the drawing, so a bracket drawn in
            // between can be opened.
            if (m_state && m_state->status == "open") return flash(NOT_DRAWN);
            return setView("bracket");
          }
          setView(k);
        },
        false, m_tab == k);
    x += 222;
  }
  bottomButtons(s);
  // Any tab other than "prize" shows the players here; the bracket is a view of its own, reached
  // through setView.
  if (m_tab == "prize")
    prizeBody(s);
  else
    playersBody(s);
  tick();
}

void TournamentPanel::bottomButtons(const tn::State& s) {
  struct B {
    const char* caption;
    std::function<void()> action;
    bool red;
  };
  std::vector<B> buttons;
  const tn::Match* rejoin = tn::myRejoinMatch(s, me());
  const tn::Match* due = tn::myDueMatch(s, me());
  // Call only when rejoin is not null, and dueB only when due is not null. They keep the match's
  // id, because the pointers aim into a state that may be replaced before the click.
  auto rejoinB = [&] {
    const int64_t id = rejoin->id;
    return B { "Rejoin Match", [this, id] { emit("Tournament.rejoin", Value { { "match_id", id } }); }, false };
  };
  auto dueB = [&] {
    const int64_t id = due->id;
    return B { "Go to Match", [this, id] { goToMatch(id); }, false };
  };
  const B cancel { "Cancel Tournament", [this] { confirmCancel(); }, true };
  // Once finished, the creator too gets nothing but the leave button. While running, rejoining a
  // match comes before going to one that is due, so a row never holds more than two buttons.
  if (s.status == "finished")
    buttons.push_back({ "Leave Tournament", [this] { emit("Tournament.leave"); }, true });
  else if (s.isCreator && s.status == "open") {
    buttons.push_back({ "Start Tournament", [this] { confirmStart(); }, false });
    buttons.push_back(cancel);
  } else if (s.status == "running") {
    if (rejoin)
      buttons.push_back(rejoinB());
    else if (due)
      buttons.push_back(dueB());
    if (s.isCreator) buttons.push_back(cancel);
  }
  for (size_t i = 0; i < buttons.size(); ++i) {
    // A single button of 320 is centred on 965 at x 805; two stand at 625 and 985, 20 to either
    // side of that line.
    const double x = buttons.size() == 1 ? 805 : i == 0 ? 625 : 985;
    button("tn_bottom_" + std::to_string(i), buttons[i].caption, x, 940, 320, 56, 24, buttons[i].action,
           buttons[i].red);
  }
}

void TournamentPanel::playersBody(const tn::State& s) {
  const bool open = s.status == "open";
  const bool manage = s.isCreator && open;
  if (manage) {
    input("tn_invite", 490, 315, 300, 52, "Player ID or Name", m_inviteText, tn::INVITE_MOST,
          [this](const std::string& text) { m_inviteText = text; });
    button("tn_inviteSend", "Invite", 805, 315, 150, 52, 26, [this] { sendInvite(); });
  }
  if (open) {
    // The invite field and its button reach to x 955, so for the creator the countdown moves to
    // the right of them.
    const double cx = manage ? 1222 : 965;
    if (const auto& plate = m_images["plate_timer"]) {
      const double k = 62.0 / plate->height();
      image("plate_timer", cx - plate->width() * k / 2, 310, k);
    }
    m_startsInText = txt(tn::startsInText(s.startsIn), cx, 341, 24, GOLD, 'c', BROWN_RIM);
    m_startsInText->setName("tn_startsIn");
    m_startsInX = cx;
  } else {
    txt(s.status == "running" ? "Tournament in-progress" : "Tournament finished", 965, 341, 22, GREY_BLUE, 'c');
  }
  // Players fill the slots in the record's order and the rest are drawn faded as open, so the grid
  // always shows the whole bracket.
  for (int64_t i = 0; i < s.max; ++i) {
    const tn::SlotPlace p = tn::slotPlace(i, s.max);
    const tn::Player* player =
        i < static_cast<int64_t>(s.players.size()) ? &s.players[static_cast<size_t>(i)] : nullptr;
    const double mid = p.y + p.height / 2;
    auto plate = nine(p.tall ? "plate_row" : "plate_row_s", p.width, p.height, p.tall ? 14 : 8);
    plate->setPosition(p.x, p.y);
    plate->setName("tn_slot_" + std::to_string(i));
    if (!player) plate->setAlpha(0.55);
    m_scene->addChild(plate);
    // The seed when the player has one, even 0, otherwise the slot counted from 1.
    const std::string number = std::to_string(player && player->seed ? *player->seed : i + 1);
    bool head = false;
    // A head keeps to its place in the row (the holder's square, or the short row's own), whatever its art's size.
    if (p.tall) {
      Rectangle place { p.x + 5, p.y + 4, 48, 48 };
      if (const auto& holder = m_images["head_holder"]) {
        const double k = 48.0 / holder->height();
        place.width = holder->width() * k;
        if (auto h = image("head_holder", p.x + 5, p.y + 4, k); h && !player) h->setAlpha(0.5);
      }
      // putHead reports whether a head was drawn; when none was, the number takes its place so the
      // row is not left without a mark.
      if (player) head = putHead(player, p.x + 23, p.y + 32, 48, 0, &place);
      if (!head) txt(number, p.x + 29, mid, 18, GOLD, 'c', 0x281400);
    } else {
      const Rectangle place { p.x + 3, mid - 12, 24, 24 };
      if (player) head = putHead(player, p.x + 15, mid, 24, 0, &place);
      if (!head) txt(number, p.x + 9, mid, 13, GOLD);
    }
    const double nameX = p.x + (p.tall ? 60 : 36);
    if (!player) {
      txt("Open slot", nameX, mid, p.tall ? 16 : 13, 0x9FB0BC);
      continue;
    }
    if (p.tall)
      txt(tn::fit(player->name, 17, 134), nameX, p.y + 19, 17);
    else
      txt(tn::fit(player->name, 14, 138), nameX, mid, 14);
    const double dotX = p.tall ? nameX + 5 : p.x + 198, dotY = p.tall ? p.y + 39 : mid;
    auto dot = std::make_shared<Sprite>();
    dot->graphics().lineStyle(1, OUTLINE, 1);
    dot->graphics().beginFill(player->online ? 0x5AE66E : 0x8A8F9A, 1);
    dot->graphics().drawCircle(dotX, dotY, p.tall ? 5 : 4);
    dot->graphics().endFill();
    m_scene->addChild(dot);
    if (p.tall) txt(player->online ? "Online" : "Offline", nameX + 14, p.y + 39, 13, player->online ? GREEN : 0xB4BAC4);
    if (manage) {
      const double k = p.tall ? 0.27 : 0.17;
      if (const auto& x = m_images["btn_close"]) {
        // The player's id is kept, not the slot or the pointer: after a new state the same slot
        // may hold someone else.
        const int64_t id = player->id;
        // The cross ends 8 short of the plate's right edge, 228 of 236, and is centred on the
        // row's middle, whatever the picture's size at this scale.
        closeButton(
            "tn_kick_" + std::to_string(i), p.x + 228 - x->width() * k, mid - x->height() * k / 2,
            [this, id] {
              emit("Tournament.kick", Value { { "character_id", id } });
            },
            k);
      }
    }
  }
}

void TournamentPanel::sendInvite() {
  const Value payload = tn::invitePayload(m_inviteText);
  // Blank input is answered on the spot, and the typed text is kept.
  if (payload.is_null()) return flash(InvitePopup::EMPTY_SEARCH);
  emit("Tournament.invite", payload);
  m_inviteText.clear();
  // The visible field is emptied as well as the stored text, and CHANGE is sent by hand so the
  // field's listeners learn of a text set by code. After a change of view there may be no such
  // field.
  if (auto field = std::dynamic_pointer_cast<TextField>(m_scene->getChildByName("tn_invite"))) {
    field->setText("");
    field->dispatchEvent(Event::CHANGE);
  }
}

void TournamentPanel::prizeBody(const tn::State& s) {
  if (const auto& ribbon = m_images["ribbon"]) {
    // The ribbon is 0.9 high but stretched a further 1.3 across, so centring has to use both
    // factors.
    if (auto r = image("ribbon", 965 - ribbon->width() * 1.3 * 0.9 / 2, 312, 0.9)) r->setScaleX(0.9 * 1.3);
  }
  ctxt("Prize Pool", 965, 339, 28, 0x5A2000, 0xFFF0B4);
  const char* pictures[] = { "trophy", "trophy_silver", "trophy_bronze", "medal_kunai" };
  // The limit of 4 also guards the index into the four pictures, as the record may list more
  // prizes than that.
  for (size_t i = 0; i < s.prizes.size() && i < 4; ++i) {
    const double y = 410 + 112.0 * static_cast<double>(i);
    box(500, y, 930, 96, NAVY, 0.92, NO_STROKE, 28)->setName("tn_prize_" + std::to_string(i));
    if (const auto& bmp = m_images[pictures[i]]) {
      // Fits the picture into a square of 80 by its longer side and centres it: 160 x 100 becomes
      // 80 x 50, moved down by 15.
      const double k = 80.0 / std::max(bmp->width(), bmp->height());
      image(pictures[i], 530 + (80 - bmp->width() * k) / 2, y + 8 + (80 - bmp->height() * k) / 2, k);
    }
    txt(s.prizes[i].first, 640, y + 48, 28, GOLD);
    txt(s.prizes[i].second, 1400, y + 48, 26, WHITE, 'r', 0x0E1428);
  }
  txt("Prizes are handed out by staff after the final.", 965, 875, 20, GREY_BLUE, 'c');
}

void TournamentPanel::copyCode() {
  // The click may come after the state has been dropped.
  if (!m_state) return;
  platform::Clipboard::current().setText(m_state->code);
  flash(COPIED);
}

// --- popups --------------------------------------------------------------------------------------------------------

void TournamentPanel::codePopup() {
  if (!m_state) return;
  const Frame f = popupFrame();
  m_popup = Popup::Created;
  // The closing 1 in this and the following calls puts the piece on the overlay instead of the
  // scene, so the view beneath stays as it is.
  closeButton(
      "tn_popupClose", f.ox + 995 * f.k, f.oy + 7 * f.k, [this] { closePopup(); }, f.k, 1);
  ctxt("Tournament Created", f.cx, f.oy + 34, 34, WHITE, OUTLINE, 1);
  ctxt(tn::fit(m_state->name, 28, 640), f.cx, f.oy + 130, 28, GOLD, OUTLINE, 1);
  ctxt("Tournament Code", f.cx, f.oy + 210, 24, WHITE, OUTLINE, 1);
  auto codeBox = box(f.cx - 170, f.oy + 240, 340, 90, WHITE, 1, 0x1E283C, 0, 1, 2);
  codeBox->setName("tn_codeBox");
  codeBox->setMouseEnabled(true);
  wire(std::static_pointer_cast<DisplayObject>(codeBox), [this] { copyCode(); });
  if (auto code = ctxt(m_state->code, f.cx, f.oy + 285, 56, FIELD_TEXT, NO_STROKE, 1)) code->setName("tn_popupCode");
  ctxt("Click the code to copy it, then share it so players can join.", f.cx, f.oy + 365, 20, GREY_BLUE, OUTLINE, 1);
  button(
      "tn_ok", "OK", f.cx - 120, f.oy + 410, 240, 66, 30, [this] { closePopup(); }, false, false, 1);
}

void TournamentPanel::confirmStart() {
  if (!m_state) return;
  confirmPopup(Popup::ConfirmStart, "Start Tournament", "Start \"" + m_state->name + "\" now?",
               { { "This will start the tournament early, before its start time.", 215, 20, WHITE },
                 { "The bracket is drawn now and no one else can join.", 250, 20, RED_ORANGE } },
               { "Not Yet", "Yes, Start It", "Tournament.startNow", false });
}

void TournamentPanel::confirmCancel() {
  if (!m_state) return;
  std::vector<ConfirmLine> lines { { "THIS CANNOT BE UNDONE.", 205, 22, RED_ORANGE },
                                   { "EVERY PLAYER WILL BE REMOVED FROM THE TOURNAMENT.", 238, 20, WHITE } };
  // While the tournament is open no match has begun, so the line would tell nothing.
  if (m_state->status != "open") lines.push_back({ "Matches in progress stop counting.", 272, 18, GREY_BLUE });
  confirmPopup(Popup::ConfirmCancel, "Cancel Tournament", "Cancel \"" + m_state->name + "\"?", lines,
               { "Keep It", "Yes, Cancel It", "Tournament.cancel", true });
}

void TournamentPanel::confirmPopup(Popup popup, std::string_view title, const std::string& question,
                                   const std::vector<ConfirmLine>& lines, const ConfirmButtons& buttons) {
  const Frame f = popupFrame();
  m_popup = popup;
  closeButton(
      "tn_popupClose", f.ox + 995 * f.k, f.oy + 7 * f.k, [this] { closePopup(); }, f.k, 1);
  ctxt(title, f.cx, f.oy + 34, 34, WHITE, OUTLINE, 1);
  ctxt(tn::fit(question, 28, 680), f.cx, f.oy + 150, 28, GOLD, OUTLINE, 1);
  for (const auto& line : lines) ctxt(line.text, f.cx, f.oy + line.y, line.size, line.color, OUTLINE, 1);
  // Exactly one of the two buttons is red: the confirming one when it loses something, as in
  // cancelling, otherwise this one.
  button(
      "tn_no", buttons.keep, f.cx - 260, f.oy + 320, 240, 66, 28, [this] { closePopup(); }, !buttons.goLoses, false, 1);
  // The event is captured by value, because `buttons` may be a temporary of the caller. The popup
  // closes before the event goes out, so whatever the event brings up is not closed with it.
  button(
      "tn_yes", buttons.go, f.cx + 20, f.oy + 320, 240, 66, 26,
      [this, event = buttons.event] {
        closePopup();
        emit(event);
      },
      buttons.goLoses, false, 1);
}

void TournamentPanel::popupSide(const tn::Match& m, bool sideA, const Frame& f) {
  const tn::State& s = *m_state;
  // Side a always stands on the left here, whoever is looking; readyView puts the player's own
  // side there instead.
  const double x = f.cx + (sideA ? -245 : 245);
  const int64_t id = sideA ? m.a : m.b;
  // Null while the side is undecided, or when its id is not among the players.
  const tn::Player* p = s.player(id);
  if (const auto& holder = m_images["head_holder"]) {
    const double k = 150.0 / holder->width();
    const double h = holder->height() * k;
    image("head_holder", x - 75, f.oy + 105, k, 1);
    // As in a player row: a head of size h stands 0.375 h in from its holder's left and 0.583 h down.
    const Rectangle frame { x - 75, f.oy + 105, 150, h };
    // Centres a square of h within the holder's 150 and then applies the two shares. With h = 120
    // the head stands 60 from the holder's left edge and 70 down.
    putHead(p, x - 75 + (150 - h) / 2 + 0.375 * h, f.oy + 105 + 0.583 * h, h, 1, &frame);
  }
  const bool done = m.status == "done";
  // The test for 0 matters: without it an undecided side would match a missing winner and wear the
  // crown.
  if (done && m.winner == id && id != 0)
    if (const auto& crown = m_images["crown"])
      image("crown", x - crown->width() * 0.95 / 2, f.oy + 114 - crown->height() * 0.95, 0.95, 1);
  bool plate = false;
  // A ready plate makes sense only once both opponents are known.
  if (m.readyCheck && m.a && m.b) {
    statusPlate((sideA ? m.readyA : m.readyB) ? "plate_ready" : "plate_not_ready", x, f.oy + 335);
    plate = true;
  }
  if (done && id) {
    statusPlate(m.winner == id ? "plate_winner" : "plate_defeat", x, f.oy + 335);
    plate = true;
  }
  const uint32_t colour = done && id ? (m.winner == id ? GOLD : RED_ORANGE) : WHITE;
  ctxt(id ? tn::fit(s.nameOf(id), 28, 230) : std::string("TBD"), x, f.oy + 290, 28, colour, OUTLINE, 1);
  // A plate takes the seed's usual place, so the seed moves down from 328 to 374.
  if (p && p->seed) ctxt("Seed " + std::to_string(*p->seed), x, f.oy + (plate ? 374 : 328), 18, GREY_BLUE, OUTLINE, 1);
}

void TournamentPanel::matchPopup(const tn::Match& m) {
  const tn::State& s = *m_state;
  // Must be read before m_popup and m_popupMatch are set below. When the same match is drawn again
  // its list keeps its scroll position; another match starts at the top.
  const bool sameMatch = m_popup == Popup::Match && m_popupMatch == m.id;
  const double keepOffset = sameMatch ? m_listOffset : 0;
  const Frame f = popupFrame();
  m_popup = Popup::Match;
  m_popupMatch = m.id;
  closeButton(
      "tn_popupClose", f.ox + 995 * f.k, f.oy + 7 * f.k, [this] { closePopup(); }, f.k, 1);
  std::string heading = m.label;
  // Matches before the final are numbered from 1 by their slot, so slot 0 adds " 1". The final and
  // the third place match exist once and keep the bare label.
  if (m.main() && m.round < s.rounds) heading += " " + std::to_string(m.slot + 1);
  if (auto t = ctxt(heading, f.cx, f.oy + 34, 34, WHITE, OUTLINE, 1)) t->setName("tn_popupTitle");
  popupSide(m, true, f);
  popupSide(m, false, f);
  if (const auto& vs = m_images["vs"]) image("vs", f.cx - vs->width() * 0.62 / 2, f.oy + 125, 0.62, 1);
  ctxt(std::to_string(m.aWins), f.cx - 70, f.oy + 255, 56, WHITE, OUTLINE, 1);
  ctxt("-", f.cx, f.oy + 255, 46, WHITE, OUTLINE, 1);
  ctxt(std::to_string(m.bWins), f.cx + 70, f.oy + 255, 56, WHITE, OUTLINE, 1);
  box(f.cx - 130, f.oy + 300, 260, 38, 0x0A0A0E, 0.9, NO_STROKE, 19, 1);
  std::string strip;
  const std::string bo = "Bo" + std::to_string(m.bestOf);
  // The list holds the games already recorded, so with two of them the third is being played.
  if (m.status == "live")
    strip = bo + "  |  Game " + std::to_string(m.games.size() + 1) + " live";
  else if (m.status == "done")
    strip = bo + "  |  Finished";
  else if (m.readyCheck)
    strip =
        "Ready check  |  " + tn::clock(tn::secondsLeft(m.readyLeft, m_receivedAt, shell().runtime().now())) + " left";
  else
    strip = bo + "  |  Waiting";
  ctxt(strip, f.cx, f.oy + 319, 18, GREEN, NO_STROKE, 1)->setName("tn_popupStrip");

  const bool watch = s.isCreator && m.status == "live";
  // The watch button needs the room of one row: the window is 58 * 3 - 4 = 170 high with it and
  // 228 without.
  const double rows = watch ? 3 : 4;
  m_listWindow = GAME_ROW * rows - 4;
  // Gives -4 for an empty list, which is why the drawing below and scrollList both hold it at 0 or
  // above.
  m_listContent = GAME_ROW * static_cast<double>(m.games.size()) - 4;
  m_listMatch = m.id;
  m_gameList = std::make_shared<Sprite>();
  m_gameList->setName("tn_games");
  m_gameList->setPosition(0, f.oy + 398);
  m_overlay->addChild(m_gameList);
  // The list catches the pointer over its whole width and content, gaps between rows included, so a drag follows.
  m_gameList->graphics().beginFill(0x000000, 0);
  m_gameList->graphics().drawRect(f.ox + 60, 0, f.W - 120, std::max(0.0, m_listContent));
  m_gameList->graphics().endFill();
  // Without a base address for replays no row gets a button, whatever its battle id.
  const bool replays = m_lobby->replayBaseUrl().has_value();
  for (size_t i = 0; i < m.games.size(); ++i) {
    const tn::Game& g = m.games[i];
    const double y = GAME_ROW * static_cast<double>(i);
    auto row = std::make_shared<Sprite>();
    row->setPosition(0, y);
    auto& gr = row->graphics();
    gr.lineStyle(1, 0x6EBEC8, 1);
    gr.beginFill(NAVY, 0.94);
    gr.drawRoundRect(f.ox + 60, 0, f.W - 120, 54, 20);
    gr.endFill();
    m_gameList->addChild(row);
    // txt puts its field on the overlay. It is moved into the row so that it scrolls and is
    // clipped with the list; y 27 is the middle of the row's 54.
    auto label = [&](std::string_view text, double x, double size, uint32_t colour) {
      auto t = txt(text, x, 27, size, colour, 'l', OUTLINE, 1);
      m_overlay->removeChild(t);
      row->addChild(t);
    };
    label("Game " + std::to_string(g.n), f.ox + 82, 22, GOLD);
    std::string how = tn::fit(s.nameOf(g.winner), 22, 230) + " won";
    // Any other reason, the empty one included, adds nothing to the line.
    if (g.reason == "walkover")
      how += " (walkover)";
    else if (g.reason == "roll")
      how += " (neither player was ready)";
    else if (g.reason == "left")
      how += " (left)";
    label(how, f.ox + 190, 20, WHITE);
    if (replays && g.battleId > 0) {
      const int64_t battle = g.battleId;
      auto b = button(
          "tn_replay_" + std::to_string(g.n), "Replay", f.ox + f.W - 202, 6, 130, 42, 20,
          [this, battle] {
            // Letting go over the button after a drag also counts as a click on it; this keeps
            // scrolling from opening a replay.
            if (!m_drag.dragging) playReplay(battle);
          },
          false, false, 1);
      m_overlay->removeChild(b);
      row->addChild(b);
    }
  }
  if (m.games.empty() && m.status != "live")
    ctxt(m.a && m.b ? "The room opens when both players press Ready." : "Waiting for the previous round.", f.cx,
         f.oy + 420, 20, GREY_BLUE, OUTLINE, 1);
  // The list's window; it scrolls only when its content does not fit.
  m_gameList->setScrollRect(Rectangle { 0, 0, 1920, m_listWindow });
  // Comes after the list, its window and its content height are set, as it needs all three; it
  // also pulls the old offset back into range.
  scrollList(keepOffset);
  if (m_listContent > m_listWindow) {
    // Measured on the stage, since positions within the list shift while it scrolls under the
    // pointer. An event of another type gives 0.
    auto stageY = [](Event& e) {
      auto* pointer = dynamic_cast<MouseEvent*>(&e);
      return pointer ? pointer->stageY : 0.0;
    };
    m_gameList->addEventListener(MouseEvent::MOUSE_DOWN, [this, stageY](Event& e) {
      // Remembers where both the pointer and the list stood, so each move is worked out from the
      // start and no rounding adds up.
      m_drag = Drag { true, false, stageY(e), m_listOffset };
    });
    m_gameList->addEventListener(MouseEvent::MOUSE_MOVE, [this, stageY](Event& e) {
      if (!m_drag.pressed) return;
      const double dy = stageY(e) - m_drag.startY;
      // Up to 8 pixels of wobble still count as a click. Past that the drag stays on even if the
      // pointer returns: from 500 to 440 moves the list on by 60.
      if (std::abs(dy) > 8) m_drag.dragging = true;
      if (m_drag.dragging) scrollList(m_drag.startOffset - dy);
    });
    m_gameList->addEventListener(MouseEvent::MOUSE_UP, [this](Event&) {
      if (!m_drag.pressed) return;
      // Settles on the nearest whole row: an offset of 70 becomes 58.
      scrollList(std::round(m_listOffset / GAME_ROW) * GAME_ROW);
      m_drag.pressed = false;
      // The click that ends a drag comes after the release: the drag still counts for it.
      after(0, [this] { m_drag.dragging = false; });
    });
    m_gameList->addEventListener(MouseEvent::MOUSE_WHEEL, [this](Event& e) {
      auto* wheel = dynamic_cast<MouseEvent*>(&e);
      // Snaps to a row first, so a turn of the wheel in mid-drag still ends on a row's edge. A
      // positive delta goes up, anything else down.
      const double snapped = std::round(m_listOffset / GAME_ROW) * GAME_ROW;
      scrollList(snapped + (wheel && wheel->delta > 0 ? -GAME_ROW : GAME_ROW));
    });
  }
  if (watch) {
    const int64_t id = m.id;
    button(
        "tn_watch", "Watch Live", f.cx - 150, f.oy + 590, 300, 66, 30,
        [this, id] {
          // The view is closed before the request goes out, so it cannot close what the answer
          // opens.
          closeView();
          emit("Tournament.watch", Value { { "match_id", id } });
        },
        false, false, 1);
    image("eye", f.cx + 170, f.oy + 612, 0.34, 1);
    txt(std::to_string(m.spectators), f.cx + 212, f.oy + 623, 22, WHITE, 'l', OUTLINE, 1);
    ctxt("Watching another match switches to it.", f.cx, f.oy + 676, 17, GREY_BLUE, OUTLINE, 1);
  }
}

void TournamentPanel::scrollList(double offset) {
  if (!m_gameList) return;
  // 0 when the content fits, which pins the list to the top. Six games in a window of four rows
  // give 344 - 228 = 116, exactly two rows, so the end of the list is a whole row as well.
  const double most = std::max(0.0, m_listContent - m_listWindow);
  m_listOffset = std::clamp(offset, 0.0, most);
  m_gameList->setScrollRect(Rectangle { 0, m_listOffset, 1920, m_listWindow });
}

void TournamentPanel::readyView(const tn::Match& m) {
  const tn::State& s = *m_state;
  const int64_t mine = me();
  // Expects a match the player takes part in: a player who is not side a is taken for side b.
  const bool sideA = m.a == mine;
  const int64_t other = sideA ? m.b : m.a;
  const bool meReady = sideA ? m.readyA : m.readyB;
  const bool otherReady = sideA ? m.readyB : m.readyA;
  const std::string opponent = s.nameOf(other);
  const Frame f = popupFrame();
  m_popup = Popup::Ready;
  m_readyShown = m.id;
  // The callbacks outlive the match they were made from, so they hold its id.
  const int64_t id = m.id;
  closeButton(
      "tn_popupClose", f.ox + 995 * f.k, f.oy + 7 * f.k,
      [this, id] {
        // The dismissal is noted by match and nothing is sent, so the server's ready check runs
        // on.
        m_dismissedReady.insert(id);
        clearOverlay();
        flash(DISMISSED);
      },
      f.k, 1);
  ctxt("Match Ready", f.cx, f.oy + 34, 36, WHITE, OUTLINE, 1);
  ctxt(tn::fit("Your " + m.label + " match vs " + opponent + " is ready", 26, 700), f.cx, f.oy + 108, 26, GOLD, OUTLINE,
       1)
      ->setName("tn_readyLine");
  // The lobby's own character gives the name when there is one; the record's name is the fallback.
  const std::string ownName = m_lobby->character ? m_lobby->character->getName() : s.nameOf(mine);
  // The player is always on the left, whether the record has them as a or b, which is why the
  // ready flags were sorted into own and other above.
  for (bool own : { true, false }) {
    const double x = f.cx + (own ? -230 : 230);
    if (const auto& holder = m_images["head_holder"]) {
      const double k = 130.0 / holder->width();
      const double h = holder->height() * k;
      image("head_holder", x - 65, f.oy + 140, k, 1);
      const Rectangle frame { x - 65, f.oy + 140, 130, h };
      putHead(s.player(own ? mine : other), x - 65 + (130 - h) / 2 + 0.375 * h, f.oy + 140 + 0.583 * h, h, 1, &frame);
    }
    ctxt(tn::fit(own ? ownName : opponent, 26, 260), x, f.oy + 296, 26, WHITE, OUTLINE, 1);
    statusPlate((own ? meReady : otherReady) ? "plate_ready" : "plate_not_ready", x, f.oy + 340);
  }
  if (const auto& vs = m_images["vs"]) image("vs", f.cx - vs->width() * 0.5 / 2, f.oy + 170, 0.5, 1);
  // An expired check shows 0:00 whatever time the record still carries.
  m_readyFrom = m.expired ? 0 : m.readyLeft;
  m_readyCountdown = txt(tn::clock(m_readyFrom), f.cx, f.oy + 380, 56, WHITE, 'c', OUTLINE, 1);
  m_readyCountdown->setName("tn_readyCountdown");
  m_readyX = f.cx;
  std::string note;
  // The order counts: an expired check outranks both ready flags, and the case of both being ready
  // must come before the player's own.
  if (m.expired)
    note = "Time is up: rolling for the winner.";
  else if (meReady && otherReady)
    note = "Both ready - opening the room";
  else if (meReady)
    note = "Waiting for " + opponent + "...";
  else
    note = "Press Ready before the timer ends, or " + opponent + " can win by walkover.";
  ctxt(tn::fit(note, 18, 700), f.cx, f.oy + 440, 18, GREY_BLUE, OUTLINE, 1)->setName("tn_readyNote");
  // Once the player is ready the button stays in place, half faded and with an empty action, so
  // the request is not sent again from here. The empty std::function gives both branches of the
  // choice one type.
  auto ready = button(
      "tn_ready", "Ready", f.cx - 150, f.oy + 480, 300, 70, 34,
      meReady ? std::function<void()>() : [this, id] { emit("Tournament.ready", Value { { "match_id", id } }); }, false,
      false, 1);
  if (meReady) ready->setAlpha(0.5);
  tick();
}

}  // namespace dw
