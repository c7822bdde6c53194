#include "launcher/ConsoleView.h"

#include <algorithm>
#include <cmath>

namespace dw::launcher {

void ConsoleView::setStatus(const std::string& text) {
  if (text == m_status) return;
  m_status = text;
  m_drawnPercent = -1;
  draw();
}

void ConsoleView::setProgress(double fraction) {
  m_fraction = std::clamp(fraction, 0.0, 1.0);
  m_bar = true;
  if (int(std::floor(m_fraction * 100)) != m_drawnPercent) draw();
}

void ConsoleView::hideBar() {
  m_bar = false;
  draw();
}

void ConsoleView::close() {
  if (m_closed) return;
  m_closed = true;
  std::fprintf(m_out, "\n");
  std::fflush(m_out);
}

void ConsoleView::draw() {
  if (m_closed) return;
  std::string line = m_status;
  if (m_bar) {
    constexpr int kWidth = 30;
    const int filled = int(std::floor(m_fraction * kWidth));
    line += "  [" + std::string(size_t(filled), '#') + std::string(size_t(kWidth - filled), '.') + "]";
    m_drawnPercent = int(std::floor(m_fraction * 100));
  }
  std::fprintf(m_out, "\r\033[K%s", line.c_str());
  std::fflush(m_out);
}

}  // namespace dw::launcher
