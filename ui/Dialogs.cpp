/*
 * Stands in for real dialogs by recording each request and answering from queues filled
 * beforehand, and holds the pointer that decides which implementation the process uses. File
 * dialogs, questions and write reviews each draw on a queue of their own, first in first out,
 * while all kinds share one record in the order shown. One mutex guards the queues and the record.
 * The free functions at the end carry message boxes over to the main thread through CMessageLoop.
 */
#include "ui/Dialogs.h"

#include "ui/MessageLoop.h"

#include <atomic>

void CHeadlessDialogs::QueueAnswer(std::optional<std::string> answer)
{
    std::lock_guard lk(m_mutex);
    m_answers.push_back(std::move(answer));
}

std::optional<std::string> CHeadlessDialogs::OpenFile(CWindowWnd* owner, const std::vector<FileFilter>& filters,
                                                      const std::string& initialDir, const std::string& defaultName)
{
    return FileDialog(Kind::Open, owner, filters, initialDir, defaultName);
}

std::optional<std::string> CHeadlessDialogs::SaveFile(CWindowWnd* owner, const std::vector<FileFilter>& filters,
                                                      const std::string& initialDir, const std::string& defaultName)
{
    return FileDialog(Kind::Save, owner, filters, initialDir, defaultName);
}

// Open and save share one answer queue, so answers go by order of call, not by kind. With "a.cfg"
// and then nullopt queued, the first call gives "a.cfg", the second is cancelled, and a third
// finds the queue empty and is cancelled too.
std::optional<std::string> CHeadlessDialogs::FileDialog(Kind kind, CWindowWnd* owner,
                                                        const std::vector<FileFilter>& filters,
                                                        const std::string& initialDir, const std::string& defaultName)
{
    std::lock_guard lk(m_mutex);
    Shown shown;
    shown.kind = kind;
    shown.owner = owner;
    shown.filters = filters;
    shown.initialDir = initialDir;
    shown.defaultName = defaultName;
    // Recorded before the queue is looked at, so a cancelled dialog is in the record as well.
    m_shown.push_back(std::move(shown));
    if (m_answers.empty()) return std::nullopt;
    std::optional<std::string> answer = std::move(m_answers.front());
    m_answers.pop_front();
    return answer;
}

void CHeadlessDialogs::MessageBox(CWindowWnd* owner, const std::string& text, const std::string& caption,
                                  MessageBoxIcon icon)
{
    std::lock_guard lk(m_mutex);
    Shown shown;
    shown.kind = Kind::Box;
    shown.owner = owner;
    shown.text = text;
    shown.caption = caption;
    shown.icon = icon;
    m_shown.push_back(std::move(shown));
}

void CHeadlessDialogs::QueueAsk(bool yes)
{
    std::lock_guard lk(m_mutex);
    m_asks.push_back(yes);
}

bool CHeadlessDialogs::Ask(CWindowWnd* owner, const Question& question)
{
    std::lock_guard lk(m_mutex);
    Shown shown;
    shown.kind = Kind::Ask;
    shown.owner = owner;
    shown.text = question.text;
    shown.caption = question.caption;
    shown.yes = question.yes;
    shown.no = question.no;
    m_shown.push_back(std::move(shown));
    if (m_asks.empty()) return false;
    const bool yes = m_asks.front();
    m_asks.pop_front();
    return yes;
}

void CHeadlessDialogs::QueueReview(bool send)
{
    std::lock_guard lk(m_mutex);
    m_reviews.push_back(send);
}

bool CHeadlessDialogs::ReviewWrites(CWindowWnd* owner, const WriteReview& review)
{
    std::lock_guard lk(m_mutex);
    Shown shown;
    shown.kind = Kind::Review;
    shown.owner = owner;
    shown.text = review.text;
    shown.caption = review.caption;
    shown.review = review;
    m_shown.push_back(std::move(shown));
    // An empty queue means yes here, unlike in Ask, in line with the default body in IDialogs; a
    // script that wants a refusal has to queue false.
    if (m_reviews.empty()) return true;
    const bool send = m_reviews.front();
    m_reviews.pop_front();
    return send;
}

std::vector<WriteReview> CHeadlessDialogs::GetReviews() const
{
    std::lock_guard lk(m_mutex);
    std::vector<WriteReview> reviews;
    for (const Shown& shown : m_shown)
        if (shown.kind == Kind::Review) reviews.push_back(shown.review);
    return reviews;
}

std::vector<CHeadlessDialogs::Shown> CHeadlessDialogs::GetQuestions() const
{
    std::lock_guard lk(m_mutex);
    std::vector<Shown> questions;
    for (const Shown& shown : m_shown)
        if (shown.kind == Kind::Ask) questions.push_back(shown);
    return questions;
}

// The copy is taken under the lock, so the caller can walk it while other threads go on showing
// dialogs.
std::vector<CHeadlessDialogs::Shown> CHeadlessDialogs::GetShown() const
{
    std::lock_guard lk(m_mutex);
    return m_shown;
}

void CHeadlessDialogs::ShowText(CWindowWnd* owner, const std::string& caption, const std::string& text,
                                const std::string& closeText)
{
    std::lock_guard lk(m_mutex);
    Shown shown;
    shown.kind = Kind::Text;
    shown.owner = owner;
    shown.text = text;
    shown.caption = caption;
    shown.defaultName = closeText;
    m_shown.push_back(std::move(shown));
}

std::vector<CHeadlessDialogs::Shown> CHeadlessDialogs::GetBoxes() const
{
    std::lock_guard lk(m_mutex);
    std::vector<Shown> boxes;
    for (const Shown& shown : m_shown) {
        if (shown.kind == Kind::Box) boxes.push_back(shown);
    }
    return boxes;
}

// Unused answers go along with the record, so that leftovers of one script cannot answer the
// dialogs of the next.
void CHeadlessDialogs::Clear()
{
    std::lock_guard lk(m_mutex);
    m_shown.clear();
    m_answers.clear();
    m_asks.clear();
    m_reviews.clear();
}

namespace {
std::atomic<IDialogs*> g_dialogs{nullptr};
}

// Only the pointer is stored, so the object must stay alive until another one or nullptr is set.
void SetDialogs(IDialogs* dialogs)
{
    g_dialogs.store(dialogs);
}

IDialogs& GetDialogs()
{
    static CHeadlessDialogs headless;
    // Loaded once into a local: testing and dereferencing g_dialogs separately could meet a
    // nullptr set in between.
    IDialogs* dialogs = g_dialogs.load();
    return dialogs ? *dialogs : headless;
}

bool ShowMessageBoxOnMain(const std::string& text, const std::string& caption, MessageBoxIcon icon)
{
    return ShowMessageBoxOnMain(CMessageLoop::Default(), text, caption, icon);
}

bool ShowMessageBoxOnMain(CMessageLoop& loop, const std::string& text, const std::string& caption, MessageBoxIcon icon)
{
    if (loop.IsMainThread()) {
        GetDialogs().MessageBox(nullptr, text, caption, icon);
        return true;
    }
    // The strings are captured by value because the caller's may be gone when the task runs.
    // GetDialogs is called inside the task, so the box goes to the implementation set at that
    // time.
    return loop.PostTask([text, caption, icon] { GetDialogs().MessageBox(nullptr, text, caption, icon); });
}
