/*
 * Draws one item's prices as layered vector shapes that respond to the mouse. setGrid and setData
 * each store their input and redraw only their own layers from scratch, so they can be called in
 * either order and repeated. samplePoint is the one mapping from a sample to a pixel; the area,
 * the line and the hover points all use it, which keeps them aligned. Hovering a point enlarges it
 * and fills the shared tooltip, and leaving it undoes both.
 */
#include "shell/PriceGraph.h"

#include <algorithm>

#include "platform/display/Event.h"
#include "platform/display/Graphics.h"
#include "platform/display/Stage.h"
#include "platform/value/Value.h"
#include "shell/ToolTip.h"

namespace dw {

using namespace platform::display;

PriceGraph::PriceGraph(double width, double height, double minPrice, double maxPrice)
    : m_width(width),
      m_height(height),
      m_minPrice(platform::toInt(minPrice)),
      m_maxPrice(platform::toInt(maxPrice)),
      m_grid(std::make_shared<Shape>()),
      m_area(std::make_shared<Shape>()),
      m_line(std::make_shared<Shape>()),
      m_points(std::make_shared<Sprite>()) {
  m_line->setFilters({ GlowFilter { LINE_COLOR, 0.5, 6, 6, 2 } });
  // Later children lie above earlier ones, so the points go last and no other layer covers them
  // under the mouse.
  addChild(m_grid);
  addChild(m_area);
  addChild(m_line);
  addChild(m_points);
}

void PriceGraph::setGrid(int rows, int columns) {
  m_rows = std::max(rows, 1);
  m_columns = std::max(columns, 1);
  drawGrid();
}

void PriceGraph::setData(const std::vector<double>& values, const std::vector<std::string>& dateValues) {
  m_values = values;
  m_dates = dateValues;
  drawGraph();
}

// The dates stay until the next setData; with the points gone, no hover asks for them.
void PriceGraph::clear() {
  m_values.clear();
  m_area->graphics().clear();
  m_line->graphics().clear();
  m_points->removeChildren();
}

// The two lists may differ in length: a sample without a date shows an empty one, and a sample
// past the values shows price 0.
std::string PriceGraph::tooltipText(size_t sample) const {
  const std::string date = sample < m_dates.size() ? m_dates[sample] : std::string();
  const double value = sample < m_values.size() ? m_values[sample] : 0;
  return "Price: " + platform::numberToString(value) + " Market Coins\nDate: " + date;
}

// On a 730 by 280 graph with 11 samples and a maximum of 200, the step is 73, so sample 2 with
// value 50 sits at x = 146, y = 280 - 70 = 210. The maximum divides here, which is why drawGraph
// checks it before asking.
Point PriceGraph::samplePoint(size_t sample) const {
  const double step = m_values.size() > 1 ? m_width / static_cast<double>(m_values.size() - 1) : 0;
  const double value = sample < m_values.size() ? m_values[sample] : 0;
  return { static_cast<double>(sample) * step, m_height - value * m_height / m_maxPrice };
}

void PriceGraph::drawGrid() {
  Graphics& g = m_grid->graphics();
  g.clear();
  g.lineStyle(1, GRID_COLOR, GRID_ALPHA);
  // The loop includes m_rows itself, so 6 rows give 7 lines and both outer edges are drawn.
  for (int i = 0; i <= m_rows; ++i) {
    const double y = m_height * i / m_rows;
    g.moveTo(0, y);
    g.lineTo(m_width, y);
  }
  for (int i = 0; i <= m_columns; ++i) {
    const double x = m_width * i / m_columns;
    g.moveTo(x, 0);
    g.lineTo(x, m_height);
  }
}

void PriceGraph::drawGraph() {
  m_area->graphics().clear();
  m_line->graphics().clear();
  m_points->removeChildren();
  // Without two samples there is no line; without a positive maximum there is no scale.
  if (m_values.size() < 2 || m_maxPrice <= 0) return;

  Graphics& area = m_area->graphics();
  area.beginFill(AREA_COLOR, AREA_ALPHA);
  // The outline starts at the bottom left corner, follows the samples and returns along the bottom
  // edge, so the fill reaches down to price 0.
  area.moveTo(0, m_height);
  for (size_t i = 0; i < m_values.size(); ++i) {
    Point p = samplePoint(i);
    area.lineTo(p.x, p.y);
  }
  area.lineTo(m_width, m_height);
  area.lineTo(0, m_height);
  area.endFill();

  Graphics& line = m_line->graphics();
  line.lineStyle(LINE_THICKNESS, LINE_COLOR);
  for (size_t i = 0; i < m_values.size(); ++i) {
    Point p = samplePoint(i);
    if (i == 0)
      line.moveTo(p.x, p.y);
    else
      line.lineTo(p.x, p.y);
  }

  // The points' listeners reach the graph only while it lives.
  std::weak_ptr<DisplayObject> weak = weak_from_this();
  for (size_t i = 0; i < m_values.size(); ++i) {
    auto point = std::make_shared<Sprite>();
    point->graphics().beginFill(0x000000);
    point->graphics().drawCircle(0, 0, POINT_RADIUS);
    point->graphics().endFill();
    point->setButtonMode(true);
    point->setUseHandCursor(true);
    Point at = samplePoint(i);
    point->setPosition(at.x, at.y);
    // The captured index stays valid because setData throws away the old points and makes new ones
    // with the new samples.
    point->addEventListener(MouseEvent::MOUSE_OVER, [weak, i](Event& e) {
      auto self = std::static_pointer_cast<PriceGraph>(weak.lock());
      if (self && e.currentTargetObject()) self->onPointOver(i, *e.currentTargetObject());
    });
    point->addEventListener(MouseEvent::MOUSE_OUT, [weak](Event& e) {
      auto self = std::static_pointer_cast<PriceGraph>(weak.lock());
      if (self && e.currentTargetObject()) self->onPointOut(*e.currentTargetObject());
    });
    m_points->addChild(point);
  }
}

void PriceGraph::onPointOver(size_t sample, DisplayObject& point) {
  point.setScale(POINT_HOVER_SCALE);
  auto tip = ToolTip::getInstance();
  tip->showFollowing(point.stage(), TOOLTIP_WIDTH, tooltipText(sample));
}

void PriceGraph::onPointOut(DisplayObject& point) {
  point.setScale(1);
  ToolTip::getInstance()->hide();
}

}  // namespace dw
