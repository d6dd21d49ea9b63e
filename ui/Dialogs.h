// The file dialogs and the message box, behind an interface so that the program runs with the
// Qt dialogs, and tests script the answers:
//
//   std::optional<std::string> path = GetDialogs().OpenFile(&wnd, {{"cfg(*.cfg)", "*.cfg"}}, dir, "6350.cfg");
//   GetDialogs().MessageBox(nullptr, text, "6350", MessageBoxIcon::Warning);   // main thread only
//   if (GetDialogs().Ask(nullptr, {text, "6350", "Discard changes", "Keep editing"})) ...
//   if (GetDialogs().ReviewWrites(&wnd, review)) ...   // the list of writes: send them?
//   ShowMessageBoxOnMain(text, "Application Error", MessageBoxIcon::Error);   // any thread
//
//   CHeadlessDialogs dialogs; SetDialogs(&dialogs);   // tests: queue answers, read what was shown
//
// The default implementation is a headless one that cancels every file dialog.
#pragma once

#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

class CWindowWnd;
class CMessageLoop;

enum class MessageBoxIcon { None, Information, Warning, Error };

// A yes/no question: the text, the caption and what the two buttons say (the "no" button is
// the default one, and closing the box answers no).
struct Question {
    std::string text;
    std::string caption;
    std::string yes;
    std::string no;
};

// What is about to be sent, for the user to check before anything goes: one row per write, in
// the order they go out.
struct ReviewRow {
    std::string setting;      // as the form labels it
    std::string deviceValue;  // what the device holds, as a person reads it
    std::string newValue;     // what goes out
    std::string command;      // the device's command ("AT+LID")
    std::string note;         // why an extra write comes ("" for the setting's own)
    bool secret = false;      // the values stay masked until the user shows them
};

struct WriteReview {
    std::string caption;
    std::string text;                   // above the list: what follows, what was refused
    std::vector<std::string> headings;  // of the columns: setting, device, new value, command, note
    std::vector<ReviewRow> rows;
    std::string masked;       // what a secret value shows while masked
    std::string showSecrets;  // the control that shows them
    std::string send;         // the button that sends the writes
    std::string cancel;       // the button that sends nothing
};

// One line of a file dialog's type list: shown text and its patterns ("*.cfg", "*.txt;*.log").
struct FileFilter {
    std::string description;
    std::string pattern;
};

class IDialogs {
public:
    virtual ~IDialogs() = default;
    // The chosen path, or nothing when the user cancelled. The file must exist.
    virtual std::optional<std::string> OpenFile(CWindowWnd* owner, const std::vector<FileFilter>& filters,
                                                const std::string& initialDir, const std::string& defaultName) = 0;
    // The chosen path (a new name is accepted), or nothing when the user cancelled.
    virtual std::optional<std::string> SaveFile(CWindowWnd* owner, const std::vector<FileFilter>& filters,
                                                const std::string& initialDir, const std::string& defaultName) = 0;
    // A modal box with an OK button. Main thread.
    virtual void MessageBox(CWindowWnd* owner, const std::string& text, const std::string& caption,
                            MessageBoxIcon icon) = 0;
    // A modal question; true when the user chose yes. Main thread.
    virtual bool Ask(CWindowWnd* owner, const Question& question) = 0;
    // The list of writes: true when the user chose to send them. Main thread. A front end
    // without a list of its own sends (dtucfg's --dry-run prints the same list instead).
    virtual bool ReviewWrites(CWindowWnd* owner, const WriteReview& review)
    {
        (void)owner;
        (void)review;
        return true;
    }
    // A window with a text to read beside the form (the quick guide), not modal: one per caption,
    // shown again in front when it is open. `closeText` is its button's. Main thread.
    virtual void ShowText(CWindowWnd* owner, const std::string& caption, const std::string& text,
                          const std::string& closeText)
    {
        (void)owner;
        (void)caption;
        (void)text;
        (void)closeText;
    }
};

// Scripted answers and a record of every dialog shown. Thread-safe.
class CHeadlessDialogs : public IDialogs {
public:
    enum class Kind { Open, Save, Box, Ask, Text, Review };
    struct Shown {
        Kind kind = Kind::Box;
        CWindowWnd* owner = nullptr;
        std::string text;     // message box, question or text window text
        std::string caption;  // message box or question caption
        std::string yes;      // question: the buttons
        std::string no;
        MessageBoxIcon icon = MessageBoxIcon::None;
        std::vector<FileFilter> filters;
        std::string initialDir;
        std::string defaultName;  // file dialog; a text window: its button's text
        WriteReview review;       // a list of writes
    };

    // The next file dialog (open or save) answers this; nothing queued = cancelled.
    void QueueAnswer(std::optional<std::string> answer);
    // The next question answers this; nothing queued = no.
    void QueueAsk(bool yes);
    // The next list of writes answers this; nothing queued = send them.
    void QueueReview(bool send);

    std::optional<std::string> OpenFile(CWindowWnd* owner, const std::vector<FileFilter>& filters,
                                        const std::string& initialDir, const std::string& defaultName) override;
    std::optional<std::string> SaveFile(CWindowWnd* owner, const std::vector<FileFilter>& filters,
                                        const std::string& initialDir, const std::string& defaultName) override;
    void MessageBox(CWindowWnd* owner, const std::string& text, const std::string& caption,
                    MessageBoxIcon icon) override;
    bool Ask(CWindowWnd* owner, const Question& question) override;
    bool ReviewWrites(CWindowWnd* owner, const WriteReview& review) override;
    void ShowText(CWindowWnd* owner, const std::string& caption, const std::string& text,
                  const std::string& closeText) override;

    std::vector<Shown> GetShown() const;
    // Only the message boxes.
    std::vector<Shown> GetBoxes() const;
    // Only the questions.
    std::vector<Shown> GetQuestions() const;
    // Only the lists of writes.
    std::vector<WriteReview> GetReviews() const;
    void Clear();

private:
    std::optional<std::string> FileDialog(Kind kind, CWindowWnd* owner, const std::vector<FileFilter>& filters,
                                          const std::string& initialDir, const std::string& defaultName);

    mutable std::mutex m_mutex;
    std::deque<std::optional<std::string>> m_answers;
    std::deque<bool> m_asks;
    std::deque<bool> m_reviews;
    std::vector<Shown> m_shown;
};

// The process-wide implementation; a headless one unless another was set (nullptr = back to it).
void SetDialogs(IDialogs* dialogs);
IDialogs& GetDialogs();

// Shows a message box without owner on the loop's main thread: directly when called there,
// else posted (and shown once the main thread gets to it; dropped when the loop has ended).
// Returns false when it was dropped.
bool ShowMessageBoxOnMain(const std::string& text, const std::string& caption, MessageBoxIcon icon);
bool ShowMessageBoxOnMain(CMessageLoop& loop, const std::string& text, const std::string& caption, MessageBoxIcon icon);
