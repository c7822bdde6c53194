#include "missions/ExamStage.h"

#include "shell/main.h"

namespace dw {

ExamStage::ExamStage(main& shell, std::string_view name, Art art, std::span<const Part> parts)
    : Screen(&shell, name, std::move(art), parts) {}

ExamStage::~ExamStage() {
  if (auto* rt = platform::Runtime::current())
    for (platform::TimerId id : m_timers) rt->clearTimer(id);
}

platform::TimerId ExamStage::later(int64_t ms, std::function<void()> f) {
  const platform::TimerId id = shell().runtime().setTimeout(ms, guard(std::move(f)));
  m_timers.push_back(id);
  return id;
}

platform::TimerId ExamStage::every(int64_t ms, std::function<void()> f) {
  // An interval of a destroyed stage clears itself on its next tick.
  auto id = std::make_shared<platform::TimerId>(0);
  platform::Runtime* rt = &shell().runtime();
  *id = rt->setInterval(ms, [running = waiting(), f = std::move(f), id, rt] {
    if (running())
      f();
    else
      rt->clearTimer(*id);
  });
  m_timers.push_back(*id);
  return *id;
}

void ExamStage::cancel(platform::TimerId& timer) {
  if (!timer) return;
  shell().runtime().clearTimer(timer);
  std::erase(m_timers, timer);
  timer = 0;
}

std::function<bool()> ExamStage::waiting() const {
  auto probe = guard([](bool& running) { running = true; });
  return [probe]() mutable {
    bool running = false;
    probe(running);
    return running;
  };
}

void ExamStage::backToVillage() {
  auto keep = weak_from_this().lock();
  destroy();
  shell().loadPanel("Panels.Village");
  shell().loadPanel("Panels.HUD");
}

void ExamStage::chain(const std::vector<std::string>& story, std::vector<Box> boxes, std::function<void()> then) {
  if (boxes.empty()) {
    if (then) then();
    return;
  }
  const Box box = boxes.front();
  boxes.erase(boxes.begin());
  std::vector<std::string> lines;
  for (size_t i = box.first; i <= box.last && i < story.size(); ++i) lines.push_back(story[i]);
  const std::vector<std::string>* text = &story;
  shell().showDialogue(std::move(lines), guard([this, text, rest = std::move(boxes), then = std::move(then)]() mutable {
                         chain(*text, std::move(rest), std::move(then));
                       }),
                       box.portrait);
}

}  // namespace dw
