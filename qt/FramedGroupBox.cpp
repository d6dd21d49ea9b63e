/*
 * Paints a group box with its title set into the top frame line and keeps the margins of its
 * layout in step with title and scale. SetTitle and SetScale both end in ApplyMargins, which does
 * nothing without a layout, so install the layout before the last of these calls. The margins the
 * style gives the widget itself are removed again after each event.
 */
#include "qt/FramedGroupBox.h"

#include "qt/FormScale.h"

#include <QLayout>
#include <QPainter>

void FramedGroupBox::SetTitle(const QString& title)
{
    setTitle(title);
    DropStyleMargins();
    ApplyMargins();
    update();
}

void FramedGroupBox::SetScale(double scale)
{
    m_scale = scale;
    ApplyMargins();
}

int FramedGroupBox::Px(int skinPx) const
{
    return ScaledPx(skinPx, m_scale);
}

void FramedGroupBox::ApplyMargins()
{
    QLayout* rows = layout();
    if (!rows) return;
    const int side = Px(kSide);
    if (title().isEmpty()) {
        // The bottom is the remainder of the scaled total, so rounding twice cannot add a pixel.
        rows->setContentsMargins(side, Px(kPlainInset), side, Px(2 * kPlainInset) - Px(kPlainInset));
    } else {
        // Top and bottom together as the box's own share of its height: its rows fit it exactly.
        const int top = Px(kTitledTop);
        // At scale 1.12 the top is 25 and the total 39, which leaves 14 for the bottom; scaling 13
        // by itself would give 15, one pixel too many.
        rows->setContentsMargins(side, top, side, Px(kTitledTop + kTitledBottom) - top);
    }
}

bool FramedGroupBox::event(QEvent* e)
{
    const bool handled = QGroupBox::event(e);
    DropStyleMargins();  // the style would make room for a title above the frame
    return handled;
}

void FramedGroupBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QString text = title();
    const QFontMetrics metrics(font());
    QRect frame = rect();
    QRect label;
    if (!text.isEmpty()) {
        // Half the title's height down, so the line runs through the middle of the title.
        frame.setTop(metrics.height() / 2);
        // A title wider than the box is limited to the room between the two indents.
        const int room = qMax(0, width() - 2 * Px(kTitleIndent));
        label = QRect(Px(kTitleIndent), 0, qMin(metrics.horizontalAdvance(text) + 2 * Px(kTitleGap), room),
                      metrics.height());
    }
    const QColor window = palette().color(QPalette::Window);
    // Half a pixel inwards puts the one-pixel pen on pixel centres, which keeps the smoothed line
    // thin.
    const QRectF box = QRectF(frame).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(window.darker(103));
    painter.drawRoundedRect(box, 2, 2);
    // The clip must hold for the outline only: the title is drawn in the very area it leaves out.
    painter.save();
    if (!label.isEmpty()) painter.setClipRegion(QRegion(rect()).subtracted(QRegion(label)));
    painter.setPen(window.darker(135));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(box, 2, 2);
    painter.restore();
    if (!label.isEmpty()) {
        painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
        painter.drawText(label.adjusted(Px(kTitleGap), 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                         text);
    }
}

void FramedGroupBox::DropStyleMargins()
{
    // Setting the margins sends an event that comes back through event(); by then they are zero,
    // and the second round ends here.
    if (contentsMargins() != QMargins()) setContentsMargins(QMargins());
}
