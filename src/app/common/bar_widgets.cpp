/*
 * Draws a bar from a maximum and a position, either as the style's own progress bar or as a flat
 * fill in a given colour, and turns mouse presses, releases, moves and right clicks into signals
 * that carry the column x.
 */
#include "app/common/bar_widgets.h"

#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionProgressBar>
#include <algorithm>
#include <cmath>

namespace wq {

ProgressBarWidget::ProgressBarWidget(QColor fill, QWidget* parent) : QWidget(parent), m_fill(fill) {
  setFocusPolicy(Qt::ClickFocus);
  // A valid fill colour means every pixel gets painted (background, fill and frame), so Qt need
  // not clear the widget first.
  setAttribute(Qt::WA_OpaquePaintEvent, m_fill.isValid());
}

void ProgressBarWidget::SetRange(int maximum, int position) {
  maximum = std::max(maximum, 0);
  position = std::clamp(position, 0, maximum);
  // Unchanged values skip the repaint.
  if (maximum == m_maximum && position == m_position) return;
  m_maximum = maximum;
  m_position = position;
  update();
}

void ProgressBarWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  if (!m_fill.isValid()) {
    QStyleOptionProgressBar option;
    option.initFrom(this);
    option.state |= QStyle::State_Horizontal;
    option.minimum = 0;
    // A range of 0..0 would draw the style's "busy" animation.
    option.maximum = std::max(m_maximum, 1);
    option.progress = m_position;
    option.textVisible = false;
    style()->drawControl(QStyle::CE_ProgressBar, &option, &painter, this);
    return;
  }
  painter.fillRect(rect(), palette().color(QPalette::Base));
  // A position of 30 out of a maximum of 120 on a 200-pixel bar fills lround(0.25 * 200) = 50
  // columns; a zero maximum fills nothing.
  const double part = m_maximum > 0 ? static_cast<double>(m_position) / m_maximum : 0.0;
  const int filled = static_cast<int>(std::lround(part * width()));
  painter.fillRect(QRect(0, 0, filled, height()), m_fill);
  painter.setPen(m_fill.darker(150));
  painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void ProgressBarWidget::mousePressEvent(QMouseEvent* event) {
  emit Pressed(static_cast<int>(event->position().x()), event->button());
}

void ProgressBarWidget::mouseReleaseEvent(QMouseEvent* event) {
  emit Released(static_cast<int>(event->position().x()), event->button());
}

void ProgressBarWidget::mouseMoveEvent(QMouseEvent* event) {
  // Moves report whether the left button is held through buttons(), since button() names no button
  // on a move event.
  emit Dragged(static_cast<int>(event->position().x()), (event->buttons() & Qt::LeftButton) != 0);
}

void ProgressBarWidget::contextMenuEvent(QContextMenuEvent* event) {
  emit ContextMenuAsked(event->globalPos());
  // Accepting the event keeps it from being passed on to the parent.
  event->accept();
}

}  // namespace wq
