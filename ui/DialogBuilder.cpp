/*
 * Turns a skin's XML file into a tree of controls. Create reads the file and a Builder parses it,
 * making one control per element from a built-in table or, for other names, through the callback.
 * An element that cannot be used is reported with its line and column and left out together with
 * its children. A file that cannot be read or parsed, or a form with too many controls, gives no
 * tree at all. Builds that are given the same SkinBudget share one count of controls and of
 * messages.
 */
#include "ui/DialogBuilder.h"

#include <charconv>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "ui/PaintManager.h"
#include "ui/RegularFile.h"

#include <pugixml.hpp>

namespace {

// Deeper than any real skin; guards the recursion against a hostile file.
constexpr int kMaxDepth = 200;
// Far beyond any real skin file.
constexpr std::size_t kMaxSkinFileBytes = 4 << 20;

// Names are matched exactly, case included. The caller owns the new control; null means the table
// does not know the name.
CControlUI* CreateKnown(const std::string& className)
{
    static const std::map<std::string, std::function<CControlUI*()>> kKnown = {
        {"Container", [] { return new CContainerUI; }},
        {"VerticalLayout", [] { return new CVerticalLayoutUI; }},
        {"HorizontalLayout", [] { return new CHorizontalLayoutUI; }},
        {"GroupBox", [] { return new CGroupBoxUI; }},
        {"Label", [] { return new CLabelUI; }},
        {"Text", [] { return new CTextUI; }},
        {"Button", [] { return new CButtonUI; }},
        {"Option", [] { return new COptionUI; }},
        {"Edit", [] { return new CEditUI; }},
        {"Combo", [] { return new CComboUI; }},
        {"ListLabelElement", [] { return new CListLabelElementUI; }},
        {"RichEdit", [] { return new CRichEditUI; }},
        {"Progress", [] { return new CProgressUI; }},
        {"TabLayout", [] { return new CTabLayoutUI; }},
    };
    auto it = kKnown.find(className);
    return it == kKnown.end() ? nullptr : it->second();
}

// "a,b,c,..." into up to `count` integers; false unless all of them parse.
bool ParseInts(const std::string& text, int* out, int count)
{
    // "800, 600" read for two gives 800 and 600; "800" alone fails for want of a comma. Text after
    // the last number is not looked at. Numbers read before a failure stay in out, so use it only
    // on true.
    const char* p = text.data();
    const char* end = p + text.size();
    for (int i = 0; i < count; ++i) {
        while (p != end && *p == ' ') ++p;
        auto [next, ec] = std::from_chars(p, end, out[i]);
        if (ec != std::errc()) return false;
        p = next;
        while (p != end && *p == ' ') ++p;
        if (i + 1 < count) {
            if (p == end || *p != ',') return false;
            ++p;
        }
    }
    return true;
}

// Builds one file. The text is kept beside the parsed document because Report counts through it to
// turn an offset into a line and column.
class Builder {
public:
    Builder(std::string path, std::string text, IDialogBuilderCallback* callback, SkinBudget& budget)
        : m_path(std::move(path)), m_text(std::move(text)), m_callback(callback), m_budget(budget)
    {}

    // The caller owns the returned tree; after null, Failure tells why. A Window root is only a
    // wrapper: its attributes go to the manager, if there is one, and its first child element
    // becomes the root control.
    CControlUI* Run(CPaintManagerUI* manager)
    {
        pugi::xml_document doc;
        // load_buffer parses a copy, so m_text stays intact for Report. Naming UTF-8 rather than
        // letting it be detected keeps the offsets equal to byte positions in m_text.
        pugi::xml_parse_result result =
            doc.load_buffer(m_text.data(), m_text.size(), pugi::parse_default, pugi::encoding_utf8);
        if (!result) {
            Report(static_cast<std::size_t>(result.offset), result.description());
            return nullptr;
        }
        pugi::xml_node root = doc.document_element();
        if (!root) {
            Report(0, "no root element");
            return nullptr;
        }
        if (std::string(root.name()) == "Window") {
            if (manager) ApplyWindow(root, *manager);
            pugi::xml_node child = root.find_child([](pugi::xml_node n) { return n.type() == pugi::node_element; });
            if (!child) {
                Report(NodeOffset(root), "the Window element holds no control");
                return nullptr;
            }
            root = child;
        }
        std::unique_ptr<CControlUI> built = Build(root, 0);
        // Out of controls here or in a page: the form as a whole is refused.
        if (!m_budget.exhausted.empty()) {
            // m_failure may already hold an earlier, smaller problem such as an unknown element,
            // so the reason for refusing the form replaces it. The partial tree is freed on
            // return.
            m_failure = m_budget.exhausted;
            return nullptr;
        }
        return built.release();
    }

private:
    // Each attribute stands alone: a bad one is reported and leaves that setting of the manager
    // untouched, and the build goes on.
    void ApplyWindow(pugi::xml_node window, CPaintManagerUI& manager)
    {
        if (pugi::xml_attribute size = window.attribute("size")) {
            int wh[2] = {0, 0};
            if (ParseInts(size.value(), wh, 2)) manager.SetInitSize(wh[0], wh[1]);
            else Report(NodeOffset(window), "bad size attribute");
        }
        if (pugi::xml_attribute caption = window.attribute("caption")) {
            int r[4] = {0, 0, 0, 0};
            if (ParseInts(caption.value(), r, 4)) manager.SetCaptionRect({r[0], r[1], r[2], r[3]});
            else Report(NodeOffset(window), "bad caption attribute");
        }
    }

    // Null means this element and its children are left out; the caller carries on with the next
    // sibling unless the budget is exhausted.
    std::unique_ptr<CControlUI> Build(pugi::xml_node node, int depth)
    {
        const std::string className = node.name();
        // The root has depth 0, so an element at depth 200 is still built and one at 201 is not.
        if (depth > kMaxDepth) {
            Report(NodeOffset(node), "elements nested too deep, \"" + className + "\" skipped");
            return nullptr;
        }
        if (!m_budget.exhausted.empty()) return nullptr;
        if (m_budget.controlsLeft == 0) {
            Report(NodeOffset(node),
                   "more than " + std::to_string(SkinBudget::kMaxControls) + " controls: the form is not built");
            // Once this is set, later Build calls on the same budget return at once, so the
            // message is reported a single time. m_lastReport is used because m_failure keeps the
            // first problem, not this one.
            m_budget.exhausted = m_lastReport;
            return nullptr;
        }
        // Paid before the name is looked up, so an unknown element uses up one control too.
        --m_budget.controlsLeft;
        std::unique_ptr<CControlUI> control;
        if (className != "Window") {
            control.reset(CreateKnown(className));
            // The callback is asked only for names missing from the table, so it cannot replace a
            // built-in control. A nested Window is not offered to it and ends up as unknown.
            if (!control && m_callback) control.reset(m_callback->CreateControl(className));
        }
        if (!control) {
            Report(NodeOffset(node), "unknown element \"" + className + "\" skipped");
            return nullptr;
        }
        // A combobox or tab layout can select only once its items are there.
        pugi::xml_attribute selected;
        // Applied in file order, which counts where one attribute depends on another, as a
        // progress bar's "value" does on "max".
        for (pugi::xml_attribute a : node.attributes()) {
            if (std::string(a.name()) == "selectedid") selected = a;
            else control->SetAttribute(a.name(), a.value());
        }
        CContainerUI* container = control->AsContainer();
        for (pugi::xml_node child : node.children()) {
            // Checked before each child, since the child before it may have used up the budget.
            if (!m_budget.exhausted.empty()) break;
            if (child.type() != pugi::node_element) continue;
            if (!container) {
                Report(NodeOffset(child),
                       "\"" + className + "\" holds no controls, \"" + std::string(child.name()) + "\" skipped");
                continue;
            }
            std::unique_ptr<CControlUI> built = Build(child, depth + 1);
            // Released only after Add has accepted the control; if Add refuses it, built still
            // owns it and frees it.
            if (built && container->Add(built.get())) (void)built.release();  // the container owns it
        }
        if (selected) control->SetAttribute(selected.name(), selected.value());
        return control;
    }

    // Gives 0, the start of the text, when pugixml has no position. For "<Label" starting at byte
    // 40 it reports 41, and the '<' found at 40 makes the result 40.
    std::size_t NodeOffset(pugi::xml_node node) const
    {
        // pugixml points at the element's name; report its '<'.
        std::ptrdiff_t offset = node.offset_debug();
        if (offset <= 0) return 0;
        auto at = static_cast<std::size_t>(offset);
        return (at <= m_text.size() && m_text[at - 1] == '<') ? at - 1 : at;
    }

    void Report(std::size_t offset, const std::string& what)
    {
        int line = 1, column = 1;
        for (std::size_t i = 0; i < offset && i < m_text.size(); ++i) {
            if (m_text[i] == '\n') {
                ++line;
                column = 1;
            } else ++column;
        }
        const std::string where = m_path + ":" + std::to_string(line) + ":" + std::to_string(column) + ": " + what;
        m_budget.Say(where);
        if (m_failure.empty()) m_failure = where;
        m_lastReport = where;
    }

public:
    // The first problem reported, as "file:line:column: what".
    const std::string& Failure() const { return m_failure; }

private:
    std::string m_failure;
    std::string m_lastReport;
    std::string m_path;
    std::string m_text;
    IDialogBuilderCallback* m_callback;
    SkinBudget& m_budget;
};

}  // namespace

// Limits only what is printed: the last message allowed is followed by the closing notice, and
// later ones are dropped.
void SkinBudget::Say(const std::string& what)
{
    if (messagesLeft == 0) return;
    --messagesLeft;
    std::fprintf(stderr, "skin: %s\n", what.c_str());
    if (messagesLeft == 0) std::fprintf(stderr, "skin: further problems of this form are not shown\n");
}

void CDialogBuilder::Fail(const std::string& what, SkinBudget& budget)
{
    m_error = what;
    budget.Say(what);
}

// The caller owns the returned tree. Null means failure, with the reason in m_error; exceptions
// from the build end here as well.
CControlUI* CDialogBuilder::Create(const std::string& file, IDialogBuilderCallback* callback, CPaintManagerUI* manager,
                                   SkinBudget* budget)
{
    SkinBudget own;
    // A budget passed in comes first, then the callback's, and last a fresh one that lives for
    // this call only.
    if (!budget && callback) budget = callback->Budget();
    if (!budget) budget = &own;
    try {
        m_error.clear();
        // A relative name is appended directly to the resource path, with no separator put between
        // them.
        const std::string path =
            (!file.empty() && file.front() == '/') ? file : CPaintManagerUI::GetResourcePath() + file;
        RegularFileText read = ReadRegularFile(path, kMaxSkinFileBytes);
        if (read.status != RegularFileText::Read) {
            Fail(path + ": " + (read.status == RegularFileText::Missing ? "no such file" : read.why), *budget);
            return nullptr;
        }
        Builder builder(path, std::move(read.text), callback, *budget);
        CControlUI* root = builder.Run(manager);
        // Copied only on failure: a tree built with some elements skipped leaves m_error empty,
        // and those problems appear only on stderr.
        if (!root) m_error = builder.Failure();
        return root;
    } catch (const std::exception& e) {
        Fail(file + ": " + e.what(), *budget);
    } catch (...) {
        Fail(file + ": the build failed", *budget);
    }
    return nullptr;
}
