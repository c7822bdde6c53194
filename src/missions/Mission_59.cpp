/*
 * Leads from a conversation through one battle to a certificate and then the report. begin starts
 * the battle when its lines are done, and showDialogueAfterBattle picks the stage up again and
 * calls showCertificate. The certificate's movie is loaded through a shared queue, and either its
 * closing callback or a failure to show it runs finish. m_loading and the two listener tokens mark
 * a load under way, which teardown has to undo.
 */
#include "missions/Mission_59.h"

#include "com/utils/DisplayNames.h"
#include "com/utils/Log.h"
#include "missions/ExamFlowChunin.h"
#include "missions/ExamManager.h"
#include "platform/loader/AssetLoader.h"
#include "platform/movie/Movie.h"
#include "shell/main.h"

namespace dw {

DW_REGISTER_EXAM_STAGE(Mission_59::NAME, Mission_59);

// --- the stage -----------------------------------------------------------------------------------------------------

std::shared_ptr<Mission_59> Mission_59::make(main& shell, const std::shared_ptr<MovieClip>&) {
  std::shared_ptr<Mission_59> stage(new Mission_59(shell));
  stage->begin();
  return stage;
}

Mission_59::Mission_59(main& shell) : ChuninBattleStage(shell, NAME) {}

void Mission_59::begin() {
  chain(langFile.textArr,
        { { 0, 1, "yudai" },
          { 2, 2, "shin" },
          { 3, 3, "genzu" },
          { 4, 4, "kojima" },
          { 5, 5, "genzu" },
          { 6, 7, "kojima" },
          { 8, 8, "aniki" },
          { 9, 9, "shin" },
          { 10, 10, "aniki" } },
        [this] { ChuninExamFlow::startStage5Battle(shell()); });
}

void Mission_59::showDialogueAfterBattle() {
  chain(langFile.textArr,
        { { 11, 11, "ken" }, { 12, 12, "shin" }, { 13, 15, "yudai" }, { 16, 16, "shin" }, { 17, 17, "genzu" } },
        [this] { showCertificate(); });
}

void Mission_59::showCertificate() {
  // One certificate at most: a repeated call does nothing while a load is running or once the
  // panel exists.
  if (chunin || m_loading) return;
  auto queue = shell().getLoader(LOADER_QUEUE);
  if (!queue) {
    onCertificateLoaded("");
    return;
  }
  m_loading = true;
  static uint64_t serial = 0;
  // The counter is static and so goes on across runs of the stage. Each load gets its own key,
  // ending in #1, #2 and so on, and an event of an earlier load cannot be taken for this one.
  const std::string key = std::string(CERTIFICATE_MOVIE) + "#" + std::to_string(++serial);
  // The queue's listeners hold the callback below; a strong reference in it would tie the queue to
  // itself.
  std::weak_ptr<platform::LoaderQueue> weakQueue = queue;
  auto done = guard([this, weakQueue, key](bool loaded) {
    auto q = weakQueue.lock();
    // The content is taken before remove(key) gives up the item. A failed load yields empty bytes,
    // which onCertificateLoaded treats as nothing to show.
    const std::string bytes = q && loaded ? q->takeContent(key) : std::string();
    if (q) {
      q->removeListener(m_certificateToken);
      q->removeListener(m_certificateError);
      q->remove(key);
    }
    m_loading = false;
    onCertificateLoaded(bytes);
  });
  // Both listeners are in place before the item is added and the queue started, so neither outcome
  // can be missed. They compare keys because the queue also reports on other items.
  m_certificateToken =
      queue->addListener(platform::LoaderEventKind::ItemComplete, [done, key](const platform::LoaderEvent& e) mutable {
        if (e.item && e.item->key == key) done(true);
      });
  m_certificateError =
      queue->addListener(platform::LoaderEventKind::Error, [done, key](const platform::LoaderEvent& e) mutable {
        if (e.item && e.item->key == key) done(false);
      });
  platform::LoadOptions options;
  options.key = key;
  queue->add(std::string(CERTIFICATE_MOVIE) + ".dwm", options);
  queue->start();
}

void Mission_59::onCertificateLoaded(const std::string& bytes) {
  std::shared_ptr<MovieClip> root;
  if (!bytes.empty())
    if (auto movie = platform::movie::Movie::load(std::string_view(bytes))) root = movie.movie->makeRoot();
  // Empty bytes, a movie that does not load and a root without panelMC all end here as a null
  // panel.
  auto panel = root ? root->getChild<MovieClip>("panelMC") : nullptr;
  if (!panel) {
    // The stage is won: a certificate that cannot be shown does not keep the player from the report.
    Log::warning("Mission_59", std::string(CERTIFICATE_MOVIE) + " could not be shown");
    finish();
    return;
  }
  shell().loader()->addChild(root);
  chunin = ExamCertificate::create(panel, *this, CERTIFICATE, [this] { finish(); });
  panel->gotoAndPlay(2);
}

void Mission_59::finish() {
  platform::Value list = platform::Value::array();
  for (const std::string& id : shell().stage5_enemies) list.push_back(id);
  report(SERVER_STAGE, { std::move(list) });
}

void Mission_59::onPassed() {
  // Whatever is still queued for the stage is dropped before the base class carries on.
  if (auto queue = shell().getLoader(LOADER_QUEUE)) queue->removeAll();
  ChuninBattleStage::onPassed();
}

void Mission_59::teardown() {
  // Outside a load there is nothing to unhook, as the load's callback has already removed both
  // listeners.
  if (m_loading)
    if (auto queue = shell().getLoader(LOADER_QUEUE)) {
      queue->removeListener(m_certificateToken);
      queue->removeListener(m_certificateError);
    }
  m_loading = false;
  if (chunin) chunin->destroy();
  chunin = nullptr;
}

}  // namespace dw
