#pragma once
// The start-up screen: a status line, a progress bar and the game logo lit from the bottom up as the start-up
// chain moves on, with the percentage under it. Progress only ever grows. A running task may show its own
// progress inside its share of the bar (startSubProgress, increase with a fraction of the share, reset).
//
// Named parts of its art (each may be missing; what needs a missing part does nothing):
//   progressBar                         holds the status line and the bar
//   progressBar.titleTxt       text     the status line
//   progressBar.loadingIcon.progressbarNow  the bar, stretched horizontally with the progress
//   logo                                the game logo; replaced at once by the lit logo fill
//   bg                                  background art; hidden at once
//   versionTxt                 text     the build text
#include <memory>
#include <string_view>

#include "platform/display/Bitmap.h"
#include "platform/display/DisplayObject.h"
#include "platform/display/Shape.h"
#include "platform/display/TextField.h"

namespace dw {

class SplashScreen : public platform::display::Sprite {
 public:
  static constexpr double DIM = 0.16;

  // Builds the screen over its art (nullptr: no art, only the backdrop).
  static std::shared_ptr<SplashScreen> create(std::shared_ptr<platform::display::DisplayObjectContainer> art = nullptr);

  void status(std::string_view text);
  // To value (0..1 of the whole bar), or while a sub-progress runs to its base + value x the share of one slot.
  void increase(double value = 1);
  void startSubProgress();
  void reset();
  void setPercentagePerTask(double count);
  double getPercentagePerTask() const { return m_percentagePerTask; }
  static double calculateTask(double done, double count) { return done * (100 / count) / 100; }

  double shown() const { return m_shown; }
  double maxScale() const { return m_maxScale; }
  const std::shared_ptr<platform::display::TextField>& pctTxt() const { return m_pctTxt; }
  const std::shared_ptr<platform::display::Shape>& fillMask() const { return m_fillMask; }
  const std::shared_ptr<platform::display::Bitmap>& fillDim() const { return m_fillDim; }
  const std::shared_ptr<platform::display::Bitmap>& fillLit() const { return m_fillLit; }
  double fillHeight() const { return m_fillHeight; }
  std::shared_ptr<platform::display::DisplayObject> part(std::string_view path) const;

 private:
  SplashScreen() = default;
  void build(std::shared_ptr<platform::display::DisplayObjectContainer> art);
  void buildLogoFill();
  void setProgress(double p);

  std::shared_ptr<platform::display::DisplayObjectContainer> m_art;
  double m_maxScale { 1 };
  double m_percentagePerTask { 1 };
  double m_shown { 0 };
  double m_subBase { -1 };
  double m_tempVal { 0 };
  std::shared_ptr<platform::display::Bitmap> m_fillDim;
  std::shared_ptr<platform::display::Bitmap> m_fillLit;
  std::shared_ptr<platform::display::Shape> m_fillMask;
  double m_fillHeight { 0 };
  std::shared_ptr<platform::display::TextField> m_pctTxt;
};

}  // namespace dw
