/*
 * Adds the padding to the sizes a widget reports to its layout and takes it off again when the
 * widget is placed.
 */
#include "qt/PaddedItem.h"

#include <QLayout>

QSize PaddedItem::maximumSize() const
{
    return Grow(QWidgetItem::maximumSize()).boundedTo(QSize(QLAYOUTSIZE_MAX, QLAYOUTSIZE_MAX));
}

int PaddedItem::heightForWidth(int width) const
{
    const int inner = QWidgetItem::heightForWidth(width - m_padding.left() - m_padding.right());
    // A negative height means that it does not depend on the width, and must stay negative.
    return inner < 0 ? inner : inner + m_padding.top() + m_padding.bottom();
}

void PaddedItem::setGeometry(const QRect& rect)
{
    QRect inner = rect.marginsRemoved(m_padding);
    const QSize least = QWidgetItem::minimumSize();
    if (inner.width() < least.width()) {
        // In 50 px with 10 px padding on each side, a minimum of 40 does not fit the inner 30: the
        // left edge moves in by 5 and the width becomes 40. setLeft keeps the right edge, so the
        // width is set after it.
        inner.setLeft(rect.left() + qMax(0, (rect.width() - least.width()) / 2));
        inner.setWidth(qMin(rect.width(), least.width()));
    }
    if (inner.height() < least.height()) {
        inner.setTop(rect.top() + qMax(0, (rect.height() - least.height()) / 2));
        inner.setHeight(qMin(rect.height(), least.height()));
    }
    QWidgetItem::setGeometry(inner);
}
