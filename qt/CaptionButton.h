// A window button of the caption band, drawn as desktops draw theirs: flat on the band, a
// lighter square under the mouse (red for close), and a thin glyph for minimise, maximise,
// restore or close, or its text (a caption band's "Help").
#pragma once

#include <QColor>
#include <QPushButton>

#include <string>

class CaptionButton : public QPushButton {
    Q_OBJECT
public:
    enum class Glyph { Minimize, Maximize, Restore, Close, Text };

    CaptionButton(Glyph glyph, QWidget* parent);
    // From the skin's "glyph": "minimize", "maximize", "restore", "close" or "text"; false otherwise.
    static bool ParseGlyph(const std::string& text, Glyph& glyph);

    void SetColors(const QColor& glyph, const QColor& hot, const QColor& pushed);
    Glyph GetGlyph() const { return m_glyph; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Glyph m_glyph;
    QColor m_glyphColor{Qt::white};
    QColor m_hot;
    QColor m_pushed;
};
