/*
 * Paints a flat window button by hand and leaves the clicking to QPushButton. The glyph given at
 * construction chooses the default hover and pressed colours, and SetColors may replace them
 * later. paintEvent first fills the square for the current mouse state, then draws either the text
 * or a line glyph over it.
 */
#include "qt/CaptionButton.h"

#include "qt/Mnemonic.h"

#include <QPainter>

#include <string>

CaptionButton::CaptionButton(Glyph glyph, QWidget* parent) : QPushButton(parent), m_glyph(glyph)
{
    setFlat(true);
    // A click must not take the keyboard focus away from the widget that has it.
    setFocusPolicy(Qt::NoFocus);
    // Makes Qt repaint when the mouse enters or leaves; paintEvent asks underMouse() only then.
    setAttribute(Qt::WA_Hover);
    // As tall as the band it sits on, as a desktop's caption buttons are: the hover square fills it.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    const bool close = glyph == Glyph::Close;
    // Close gets opaque reds; the others get white at alpha 40 and 70 of 255, so the band's own
    // colour shows through.
    m_hot = close ? QColor(0xE8, 0x11, 0x23) : QColor(255, 255, 255, 40);
    m_pushed = close ? QColor(0xF1, 0x70, 0x7A) : QColor(255, 255, 255, 70);
}

// An unknown text leaves glyph as it was, so a default set by the caller survives.
bool CaptionButton::ParseGlyph(const std::string& text, Glyph& glyph)
{
    if (text == "minimize") glyph = Glyph::Minimize;
    else if (text == "maximize") glyph = Glyph::Maximize;
    else if (text == "restore") glyph = Glyph::Restore;
    else if (text == "close") glyph = Glyph::Close;
    else if (text == "text") glyph = Glyph::Text;
    else return false;
    return true;
}

void CaptionButton::SetColors(const QColor& glyph, const QColor& hot, const QColor& pushed)
{
    // An invalid colour means "not given" and keeps the present one.
    if (glyph.isValid()) m_glyphColor = glyph;
    if (hot.isValid()) m_hot = hot;
    if (pushed.isValid()) m_pushed = pushed;
    update();
}

QSize CaptionButton::sizeHint() const
{
    if (m_glyph != Glyph::Text) return QPushButton::sizeHint();
    const QFontMetrics metrics(font());
    // Measured without the '&' marks, which are not drawn as characters; one average character on
    // each side and 8 px are added.
    return QSize(metrics.horizontalAdvance(WithoutMnemonic(text())) + 2 * metrics.averageCharWidth() + 8,
                 metrics.height() + 8);
}

void CaptionButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // Pressed is tested first because the mouse is usually over a pressed button too. A disabled
    // button gets no square.
    if (isEnabled() && isDown()) painter.fillRect(rect(), m_pushed);
    else if (isEnabled() && underMouse()) painter.fillRect(rect(), m_hot);

    if (m_glyph == Glyph::Text) {
        painter.setPen(isEnabled() ? m_glyphColor : m_glyphColor.darker(150));
        painter.drawText(rect(), Qt::AlignCenter | Qt::TextShowMnemonic, text());
        return;
    }

    // A 10-px glyph in the middle, drawn on whole pixels so its lines stay one pixel thin.
    const int size = 10;
    // In a button of 46 by 30 the glyph starts at 18, 10.
    const int left = (width() - size) / 2;
    const int top = (height() - size) / 2;
    QPen pen(isEnabled() ? m_glyphColor : m_glyphColor.darker(150));
    pen.setWidth(1);
    pen.setCapStyle(Qt::FlatCap);
    painter.setPen(pen);
    switch (m_glyph) {
    case Glyph::Minimize: painter.drawLine(left, top + size / 2, left + size, top + size / 2); break;
    // With a one-pixel pen drawRect covers one pixel more than the size it is given, hence size -
    // 1.
    case Glyph::Maximize: painter.drawRect(left, top, size - 1, size - 1); break;
    case Glyph::Restore:
        // An 8-px square set 2 px down; the two lines after it are the top and right edges of a
        // second square behind it.
        painter.drawRect(left, top + 2, size - 3, size - 3);
        painter.drawLine(left + 2, top, left + size - 1, top);
        painter.drawLine(left + size - 1, top, left + size - 1, top + size - 3);
        break;
    case Glyph::Close:
        // Only the diagonals need smoothing; the straight glyphs stay sharp without it.
        painter.setRenderHint(QPainter::Antialiasing);
        painter.drawLine(QPointF(left, top), QPointF(left + size, top + size));
        painter.drawLine(QPointF(left + size, top), QPointF(left, top + size));
        break;
    case Glyph::Text: break;
    }
}
