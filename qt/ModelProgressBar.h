// The progress bar that shows the model's text as it stands. QProgressBar reads "%p", "%v" and
// "%m" in its format as placeholders and has no escape for a '%', so "Reading 13%" would need
// one that it does not have; this bar draws its text as given.
#pragma once

#include <QProgressBar>
#include <QString>

class ModelProgressBar : public QProgressBar {
public:
    using QProgressBar::QProgressBar;

    void SetShownText(const QString& text)
    {
        if (text == m_text) return;
        m_text = text;
        update();
    }
    QString text() const override { return m_text; }

private:
    QString m_text;
};
