// A child's place in its parent's layout: the widget plus its padding around it. Padding gives
// way where the room is too small for it and the child's own size.
#pragma once

#include <QMargins>
#include <QWidgetItem>

class PaddedItem : public QWidgetItem {
public:
    using QWidgetItem::QWidgetItem;
    void SetPadding(const QMargins& padding) { m_padding = padding; }
    const QMargins& Padding() const { return m_padding; }

    QSize sizeHint() const override { return Grow(QWidgetItem::sizeHint()); }
    QSize minimumSize() const override { return Grow(QWidgetItem::minimumSize()); }
    QSize maximumSize() const override;
    int heightForWidth(int width) const override;
    void setGeometry(const QRect& rect) override;
    QRect geometry() const override { return QWidgetItem::geometry().marginsAdded(m_padding); }

private:
    // A hidden child takes no room, its padding none either.
    QSize Grow(QSize size) const
    {
        if (isEmpty()) return size;
        return QSize(size.width() + m_padding.left() + m_padding.right(),
                     size.height() + m_padding.top() + m_padding.bottom());
    }
    QMargins m_padding;
};
