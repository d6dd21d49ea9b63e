/*
 * Sets up a non-modal reading window and sizes it once, in the constructor, from its first text.
 * SetText can replace the text later without changing the window's size.
 */
#include "qt/TextWindow.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTextDocument>
#include <QVBoxLayout>

#include <algorithm>

TextWindow::TextWindow(QWidget* owner, const QString& caption, const QString& text, const QString& closeText)
    : QDialog(owner), m_pane(new QPlainTextEdit(this)), m_close(new QPushButton(closeText, this))
{
    setWindowTitle(caption);
    setModal(false);
    m_pane->setReadOnly(true);
    // A Tab press moves on to the close button instead of staying in the pane.
    m_pane->setTabChangesFocus(true);
    m_pane->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    SetText(text);
    // Buttons in a QDialog are auto-default, so Enter could otherwise close the window.
    m_close->setAutoDefault(false);
    connect(m_close, &QPushButton::clicked, this, &QDialog::close);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pane, 1);
    layout->addLayout(buttons);
    // Wide enough for the text's longest line (its lines are broken by hand), 30 lines high; no
    // more than most of the screen.
    const QFontMetrics metrics(m_pane->font());
    // At least 60 average characters wide: 420 pixels at 7 each, even for a short text.
    int longest = metrics.averageCharWidth() * 60;
    for (const QString& line : m_pane->toPlainText().split(QLatin1Char('\n')))
        longest = std::max(longest, metrics.horizontalAdvance(line));
    const int margin = qRound(m_pane->document()->documentMargin());
    QSize size(longest + 2 * margin + m_pane->verticalScrollBar()->sizeHint().width() +
                   layout->contentsMargins().left() + layout->contentsMargins().right() + 8,
               metrics.lineSpacing() * 30);
    if (const QScreen* screen = owner ? owner->screen() : QGuiApplication::primaryScreen())
        size = size.boundedTo(screen->availableGeometry().size() * 9 / 10);
    resize(size);
}

void TextWindow::SetText(const QString& text)
{
    QString shown = text;
    // The pane gives its text back with plain newlines, so a carriage return left in would make
    // the comparison below fail every time.
    shown.remove(QLatin1Char('\r'));
    // Setting the same text again would throw the reader's scroll position and selection away.
    if (m_pane->toPlainText() != shown) m_pane->setPlainText(shown);
}
