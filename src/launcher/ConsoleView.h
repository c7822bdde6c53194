#pragma once
// The launcher's status line and progress bar on a terminal: one line, redrawn in place.
#include <cstdio>
#include <string>

#include "launcher/Updater.h"

namespace dw::launcher {

class ConsoleView : public UpdaterView {
 public:
  explicit ConsoleView(std::FILE* out = stderr) : m_out(out) {}
  void setStatus(const std::string& text) override;
  void setProgress(double fraction) override;
  void hideBar() override;
  void close() override;

 private:
  void draw();

  std::FILE* m_out;
  std::string m_status;
  double m_fraction = 0;
  bool m_bar = false;
  bool m_closed = false;
  int m_drawnPercent = -1;
};

}  // namespace dw::launcher
