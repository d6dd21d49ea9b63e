/*
 * Turns a horizontal drag into width requests for the target. A left press records the mouse's
 * screen position and the target's width; each move, and finally the release, passes a width
 * computed from that start to m_resize, with true only on release. The target is not resized here:
 * the callback has to do it.
 */
#include "qt/SplitHandle.h"

#include <QLayout>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

SplitHandle::SplitHandle(QWidget* target, bool onLeft, int thickness, Resize resize, QWidget* parent)
    : QWidget(parent), m_target(target), m_onLeft(onLeft), m_resize(std::move(resize))
{
    setFixedWidth(thickness);
    setCursor(Qt::SplitHCursor);
}

// Row width less margins, the other items' minimum widths and the target's padding: 600 with
// margins of 10 and others needing 200 leaves 380. Without a laid-out row the target's present
// width is the limit, so it cannot grow.
int SplitHandle::Room() const
{
    QWidget* row = parentWidget();
    if (!row || !row->layout() || !m_target) return m_target ? m_target->width() : 0;
    QLayout* layout = row->layout();
    int others = 0;
    int targetPadding = 0;
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        QWidget* w = item->widget();
        // Hidden widgets take no room; spacers and nested layouts have no widget but still count.
        if (w == m_target) targetPadding = item->geometry().width() - m_target->width();
        else if (!w || !w->isHidden()) others += item->minimumSize().width();
    }
    const QMargins margins = layout->contentsMargins();
    return row->width() - margins.left() - margins.right() - others - targetPadding;
}

// Screen coordinates are needed because the handle itself moves as the target changes. With the
// handle on the left, a start width of 200 and a move from 500 to 470 give 230. Only the upper end
// is limited.
int SplitHandle::WidthFor(int globalX) const
{
    const int moved = globalX - m_startX;
    return std::min(m_startWidth + (m_onLeft ? -moved : moved), Room());
}

void SplitHandle::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !m_target) return QWidget::mousePressEvent(event);
    m_dragging = true;
    m_startX = event->globalPosition().toPoint().x();
    m_startWidth = m_target->width();
    event->accept();
}

void SplitHandle::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_dragging) return QWidget::mouseMoveEvent(event);
    if (m_resize) m_resize(WidthFor(event->globalPosition().toPoint().x()), false);
    event->accept();
}

void SplitHandle::mouseReleaseEvent(QMouseEvent* event)
{
    if (!m_dragging || event->button() != Qt::LeftButton) return QWidget::mouseReleaseEvent(event);
    m_dragging = false;
    if (m_resize) m_resize(WidthFor(event->globalPosition().toPoint().x()), true);
    event->accept();
}

void SplitHandle::paintEvent(QPaintEvent*)
{
    // A short grip in the middle; the rest is the window's own colour.
    QPainter painter(this);
    const QColor line = palette().color(QPalette::Window).darker(130);
    const int x = width() / 2;
    const int middle = height() / 2;
    painter.setPen(line);
    for (int dy = -12; dy <= 12; dy += 4) painter.drawPoint(x, middle + dy);
}
