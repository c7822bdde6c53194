#pragma once
// The price history of one market item as a line graph over a grid: a lightly filled area under the line and a
// small round hover point on every sample that shows the sample's price and date in the shared tooltip.
//
//   auto graph = std::make_shared<PriceGraph>(730, 280, minPrice, maxPrice);
//   graph->setGrid(6, 10);
//   graph->setData(prices, dates);   // oldest first
//
// What a caller may rely on:
// - The vertical scale runs from 0 at the bottom edge to the maximum price at the top edge; values are not clamped,
//   so a value above the maximum lies above the top edge. A maximum price of 0 or less gives no scale: only the
//   grid is drawn.
// - Fewer than two samples draw no line, no area and no points; the grid stays.
// - setData replaces every earlier sample; clear() leaves only the grid.
// Layers, bottom to top: grid, area, line (with its glow), hover points.
#include <memory>
#include <string>
#include <vector>

#include "platform/display/DisplayObject.h"
#include "platform/display/Shape.h"

namespace dw {

class PriceGraph : public platform::display::Sprite {
 public:
  static constexpr uint32_t GRID_COLOR = 0x2D3642;
  static constexpr double GRID_ALPHA = 0.5;
  static constexpr uint32_t LINE_COLOR = 0x9BCB3A;
  static constexpr double LINE_THICKNESS = 3;
  static constexpr uint32_t AREA_COLOR = 0x88BB33;
  static constexpr double AREA_ALPHA = 0.12;
  static constexpr double POINT_RADIUS = 4;
  static constexpr double POINT_HOVER_SCALE = 1.5;
  static constexpr double TOOLTIP_WIDTH = 260;

  // Draws nothing yet, not even the grid. The prices have their fractions cut.
  PriceGraph(double width, double height, double minPrice, double maxPrice);

  // Each count is raised to at least 1; the grid is drawn again.
  void setGrid(int rows, int columns);
  void setData(const std::vector<double>& values, const std::vector<std::string>& dateValues);
  void clear();

  // The tooltip text of a sample.
  std::string tooltipText(size_t sample) const;

  // --- what it shows, for screens and tests ------------------------------------------------------------------------
  const std::shared_ptr<platform::display::Shape>& grid() const { return m_grid; }
  const std::shared_ptr<platform::display::Shape>& area() const { return m_area; }
  const std::shared_ptr<platform::display::Shape>& line() const { return m_line; }
  const std::shared_ptr<platform::display::Sprite>& points() const { return m_points; }
  int rows() const { return m_rows; }
  int columns() const { return m_columns; }
  int32_t minPrice() const { return m_minPrice; }
  int32_t maxPrice() const { return m_maxPrice; }
  // Where a sample sits.
  platform::display::Point samplePoint(size_t sample) const;

 private:
  void drawGrid();
  void drawGraph();
  void onPointOver(size_t sample, platform::display::DisplayObject& point);
  void onPointOut(platform::display::DisplayObject& point);

  double m_width;
  double m_height;
  int32_t m_minPrice;
  int32_t m_maxPrice;
  int m_rows { 5 };
  int m_columns { 6 };
  std::vector<double> m_values;
  std::vector<std::string> m_dates;
  std::shared_ptr<platform::display::Shape> m_grid;
  std::shared_ptr<platform::display::Shape> m_area;
  std::shared_ptr<platform::display::Shape> m_line;
  std::shared_ptr<platform::display::Sprite> m_points;
};

}  // namespace dw
