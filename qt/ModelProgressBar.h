// The progress bar that shows the model's text as it stands. QProgressBar reads "%p", "%v" and
// "%m" in its format as placeholders and has no escape for a '%', so "Reading 13%" would need
// one that it does not have; this bar draws its text as given. Idle (at its start, no text) it
// draws nothing at all: an empty frame would look like a field to type into.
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
    bool IsIdle() const { return value() <= minimum() && m_text.isEmpty(); }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        if (!IsIdle()) QProgressBar::paintEvent(event);
    }

private:
    QString m_text;
};
