#pragma once
// The start-up screen: a status line, a progress bar and the game logo lit from the bottom up as the start-up
// chain moves on, with the percentage under it. Progress only ever grows. A running task may show its own
// progress inside its share of the bar (startSubProgress, increase with a fraction of the share, reset).
//
// It is the start-up tasks' progress sink. Art: "Panels.SplashScreen" (fixtures/art/Declarations.cpp); its parts
// table, every part optional (what needs a missing part does nothing), is at the top of SplashScreen.cpp.
#include <memory>
#include <string_view>

#include "platform/display/Bitmap.h"
#include "platform/display/DisplayObject.h"
#include "platform/display/Shape.h"
#include "platform/display/TextField.h"
#include "shell/Screen.h"
#include "tasks/ProgressSink.h"

namespace dw {

class SplashScreen : public Screen, public ProgressSink {
 public:
  static constexpr std::string_view NAME = "Panels.SplashScreen";
  static constexpr double DIM = 0.16;

  // Built by the shell over its art by name, or over the art given (nullptr: no art, only the backdrop).
  SplashScreen(main& shell, const platform::Value& argument = nullptr);
  static std::shared_ptr<SplashScreen> create(std::shared_ptr<platform::display::DisplayObjectContainer> art = nullptr);

  void status(std::string_view text) override;
  void increase(double value = 1) override;
  void startSubProgress() override;
  void reset() override;
  void setPercentagePerTask(double count) override;
  std::shared_ptr<platform::display::DisplayObject> view() override { return shared_from_this(); }
  double getPercentagePerTask() const { return m_percentagePerTask; }

  double shown() const { return m_shown; }
  double maxScale() const { return m_maxScale; }
  const std::shared_ptr<platform::display::TextField>& pctTxt() const { return m_pctTxt; }
  const std::shared_ptr<platform::display::Shape>& fillMask() const { return m_fillMask; }
  const std::shared_ptr<platform::display::Bitmap>& fillDim() const { return m_fillDim; }
  const std::shared_ptr<platform::display::Bitmap>& fillLit() const { return m_fillLit; }
  double fillHeight() const { return m_fillHeight; }

  explicit SplashScreen(Art art);

 private:
  void build();
  void buildLogoFill();
  void setProgress(double p);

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
