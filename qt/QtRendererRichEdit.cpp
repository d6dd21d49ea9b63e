// The rich edit (the log pane): appended text goes on the end, the view stays where it was.
#include "qt/QtRenderer.h"

#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextCursor>
#include <QTextDocument>

void QtRenderer::ApplyRichText(CRichEditUI* edit, Entry& entry)
{
    auto* pane = static_cast<QPlainTextEdit*>(entry.inner);
    const std::string& text = edit->GetText();
    const std::size_t revision = edit->GetRevision();
    const bool pureAppend = revision > entry.shownRevision && entry.shownBytes <= text.size() &&
                            revision - entry.shownRevision == text.size() - entry.syncedSize;
    // New text leaves the view where it was; only EndDown moves it to the end.
    QScrollBar* bar = pane->verticalScrollBar();
    const int position = bar->value();
    if (!pureAppend) {
        const std::size_t complete = CompletePrefix(text, 0);
        pane->setPlainText(ModelTextToQt(text.substr(0, complete)));
        entry.shownBytes = complete;
        bar->setValue(position);
    } else {
        const std::size_t complete = CompletePrefix(text, entry.shownBytes);
        if (complete > entry.shownBytes) {
            QTextCursor cursor(pane->document());
            cursor.movePosition(QTextCursor::End);
            cursor.insertText(ModelTextToQt(text.substr(entry.shownBytes, complete - entry.shownBytes)));
            bar->setValue(position);
            entry.shownBytes = complete;
        }
    }
    entry.shownRevision = revision;
    entry.syncedSize = text.size();
}

void QtRenderer::ScrollRichEditToEnd(Entry& entry)
{
    QScrollBar* bar = static_cast<QPlainTextEdit*>(entry.inner)->verticalScrollBar();
    bar->setValue(bar->maximum());
}
