#include "qt/TextWindow.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

TextWindow::TextWindow(QWidget* owner, const QString& caption, const QString& text, const QString& closeText)
    : QDialog(owner), m_pane(new QPlainTextEdit(this)), m_close(new QPushButton(closeText, this))
{
    setWindowTitle(caption);
    setModal(false);
    m_pane->setReadOnly(true);
    m_pane->setTabChangesFocus(true);
    m_pane->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    SetText(text);
    m_close->setAutoDefault(false);
    connect(m_close, &QPushButton::clicked, this, &QDialog::close);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pane, 1);
    layout->addLayout(buttons);
    // About 90 characters by 30 lines of the window's font.
    const QFontMetrics metrics(font());
    resize(metrics.averageCharWidth() * 90, metrics.lineSpacing() * 30);
}

void TextWindow::SetText(const QString& text)
{
    QString shown = text;
    shown.remove(QLatin1Char('\r'));
    if (m_pane->toPlainText() != shown) m_pane->setPlainText(shown);
}
