/*
 * Turns the program's dialog requests into Qt dialogs and Qt's answers back into plain values:
 * UTF-8 strings go in, optional paths and bools come out. Each request looks up its parent widget
 * through the current QtWindowHost; with no host or no owner the dialog has no parent. File
 * requests first build a start path and a filter string. Text windows are the exception to the
 * blocking dialogs: they are shown and left open, remembered by caption for the next call.
 */
#include "qt/QtDialogs.h"

#include "qt/QtTexts.h"
#include "qt/ReviewDialog.h"
#include "qt/QtWindowHost.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QStringList>

namespace {

QString Utf8(const std::string& text)
{
    // The length is passed along, so a zero byte inside the text does not cut it short.
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QWidget* OwnerWidget(CWindowWnd* owner)
{
    QtWindowHost* host = QtWindowHost::Current();
    return owner && host ? host->WidgetFor(owner) : nullptr;
}

std::optional<std::string> ToPath(const QString& chosen)
{
    // Qt answers a cancelled file dialog with an empty string.
    if (chosen.isEmpty()) return std::nullopt;
    // The path goes back in the encoding of the platform's file functions, which need not be the
    // UTF-8 used for input.
    return QFile::encodeName(chosen).toStdString();
}

// Qt's own dialog speaks the run's language; the desktop's speaks the desktop's.
QFileDialog::Options DialogOptions()
{
    return UseOwnFileDialogs() ? QFileDialog::DontUseNativeDialog : QFileDialog::Options();
}

}  // namespace

QString ToQtFilter(const std::vector<FileFilter>& filters)
{
    QStringList lines;
    for (const FileFilter& filter : filters) {
        QString patterns = Utf8(filter.pattern);
        // Qt separates patterns by spaces: "*.cfg;*.ini" becomes "*.cfg *.ini".
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        QString text = Utf8(filter.description).trimmed();
        // "Config" with the patterns above gives "Config (*.cfg *.ini)". The trimming before
        // matters: a blank after a closing bracket would get the patterns added twice.
        if (!text.endsWith(QLatin1Char(')'))) text += QStringLiteral(" (") + patterns + QLatin1Char(')');
        lines << text;
    }
    return lines.join(QStringLiteral(";;"));
}

QString StartPath(const std::string& initialDir, const std::string& defaultName)
{
    QString dir = Utf8(initialDir);
    if (dir.isEmpty() || !QDir(dir).exists()) dir = QDir::currentPath();
    // QDir::filePath returns an absolute name unchanged, so such a defaultName overrides the
    // folder.
    return defaultName.empty() ? dir : QDir(dir).filePath(Utf8(defaultName));
}

std::optional<std::string> QtDialogs::OpenFile(CWindowWnd* owner, const std::vector<FileFilter>& filters,
                                               const std::string& initialDir, const std::string& defaultName)
{
    return ToPath(QFileDialog::getOpenFileName(OwnerWidget(owner), QString(), StartPath(initialDir, defaultName),
                                               ToQtFilter(filters), nullptr, DialogOptions()));
}

std::optional<std::string> QtDialogs::SaveFile(CWindowWnd* owner, const std::vector<FileFilter>& filters,
                                               const std::string& initialDir, const std::string& defaultName)
{
    return ToPath(QFileDialog::getSaveFileName(OwnerWidget(owner), QString(), StartPath(initialDir, defaultName),
                                               ToQtFilter(filters), nullptr, DialogOptions()));
}

void QtDialogs::MessageBox(CWindowWnd* owner, const std::string& text, const std::string& caption, MessageBoxIcon icon)
{
    QMessageBox::Icon qicon = QMessageBox::NoIcon;
    switch (icon) {
    case MessageBoxIcon::None: qicon = QMessageBox::NoIcon; break;
    case MessageBoxIcon::Information: qicon = QMessageBox::Information; break;
    case MessageBoxIcon::Warning: qicon = QMessageBox::Warning; break;
    case MessageBoxIcon::Error: qicon = QMessageBox::Critical; break;
    }
    QString shown = Utf8(text);
    // Line ends of "\r\n" are reduced to "\n".
    shown.remove(QLatin1Char('\r'));
    QMessageBox box(qicon, Utf8(caption), shown, QMessageBox::Ok, OwnerWidget(owner));
    box.exec();
}

bool QtDialogs::Ask(CWindowWnd* owner, const Question& question)
{
    QString shown = Utf8(question.text);
    shown.remove(QLatin1Char('\r'));
    QMessageBox box(QMessageBox::Warning, Utf8(question.caption), shown, QMessageBox::NoButton, OwnerWidget(owner));
    QPushButton* yes = box.addButton(Utf8(question.yes), QMessageBox::DestructiveRole);
    QPushButton* no = box.addButton(Utf8(question.no), QMessageBox::RejectRole);
    box.setDefaultButton(no);
    box.setEscapeButton(no);
    box.exec();
    // Compares the button itself, because exec() returns no standard button code for custom
    // buttons.
    return box.clickedButton() == yes;
}

bool QtDialogs::ReviewWrites(CWindowWnd* owner, const WriteReview& review)
{
    ReviewDialog dialog(OwnerWidget(owner), review);
    return dialog.exec() == QDialog::Accepted;
}

void QtDialogs::ShowText(CWindowWnd* owner, const std::string& caption, const std::string& text,
                         const std::string& closeText)
{
    // A new caption creates a null entry here; a closed window leaves one, so both cases build a
    // window.
    QPointer<TextWindow>& window = m_textWindows[caption];
    if (!window) {
        window = new TextWindow(OwnerWidget(owner), Utf8(caption), Utf8(text), Utf8(closeText));
        window->setAttribute(Qt::WA_DeleteOnClose);
    } else {
        // Only the text is replaced; the owner and the close button's text stay those of the first
        // call.
        window->SetText(Utf8(text));
    }
    window->show();
    window->raise();
    window->activateWindow();
}

TextWindow* QtDialogs::TextWindowFor(const std::string& caption) const
{
    auto it = m_textWindows.find(caption);
    // The entry outlives its window, so a found one may still yield nullptr.
    return it == m_textWindows.end() ? nullptr : it->second.data();
}
