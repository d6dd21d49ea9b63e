// IDialogs on Qt: QFileDialog for open and save, QMessageBox with an OK button or two answers,
// a TextWindow for a text to read.
#pragma once

#include "ui/Dialogs.h"

#include "qt/TextWindow.h"

#include <QPointer>
#include <QString>

#include <map>

class QtDialogs : public IDialogs {
public:
    std::optional<std::string> OpenFile(CWindowWnd* owner, const std::vector<FileFilter>& filters,
                                        const std::string& initialDir, const std::string& defaultName) override;
    std::optional<std::string> SaveFile(CWindowWnd* owner, const std::vector<FileFilter>& filters,
                                        const std::string& initialDir, const std::string& defaultName) override;
    void MessageBox(CWindowWnd* owner, const std::string& text, const std::string& caption,
                    MessageBoxIcon icon) override;
    // A question box with the two buttons' own words; "no" is the default and Escape's answer.
    bool Ask(CWindowWnd* owner, const Question& question) override;
    // The list of writes (ReviewDialog); Escape and closing it send nothing.
    bool ReviewWrites(CWindowWnd* owner, const WriteReview& review) override;
    void ShowText(CWindowWnd* owner, const std::string& caption, const std::string& text,
                  const std::string& closeText) override;

    // The text window of that caption while it is open, or nullptr.
    TextWindow* TextWindowFor(const std::string& caption) const;

private:
    std::map<std::string, QPointer<TextWindow>> m_textWindows;
};

// The filter list as QFileDialog reads it: "text (patterns)" lines joined by ";;". A text that
// already ends with its patterns in brackets ("cfg(*.cfg)") is taken as it stands.
QString ToQtFilter(const std::vector<FileFilter>& filters);
// The path the dialog starts with: the folder (the current one when it does not exist) and the name.
QString StartPath(const std::string& initialDir, const std::string& defaultName);
