/*
 * Decides which tab headers show, and scrolls the strip by hiding and showing headers rather than
 * moving them. The entry points build a Strip, which looks the headers up by the names in the tab
 * table; the scroll position is kept nowhere but in the headers' own visibility. IntoView repeats
 * the two scroll steps to bring a given tab into the strip, which TurnPage and ShowPage do before
 * they choose its option.
 */
#include "form/TabStrip.h"

#include <array>

namespace {

// Made for one call: it holds references and plain header pointers, looked up once in the
// constructor.
struct Strip {
    CPaintManagerUI& pm;
    TabTable& tabs;
    std::array<CControlUI*, kTabCount> headers{};

    Strip(CPaintManagerUI& p, TabTable& t) : pm(p), tabs(t)
    {
        for (int i = 0; i < kTabCount; ++i) headers[Idx(i)] = pm.FindControl(tabs[Idx(i)].name);
    }

    static std::size_t Idx(int i) { return static_cast<std::size_t>(i); }
    CControlUI* Header(int i) const { return headers[Idx(i)]; }
    // An available tab whose header exists; tabs without a header are passed over everywhere.
    bool Offered(int i) const { return tabs[Idx(i)].available && Header(i); }
    bool OfferedAndShown(int i) const { return Offered(i) && Header(i)->IsShown(); }
};

void Reset(Strip& s)
{
    bool currentChosen = false;
    for (int i = 0; i < kTabCount; ++i) {
        CControlUI* header = s.Header(i);
        if (!header) continue;
        const bool available = s.tabs[Strip::Idx(i)].available;
        header->SetVisible(available);
        if (!available || currentChosen) continue;
        currentChosen = true;
        if (auto* pages = dynamic_cast<CTabLayoutUI*>(s.pm.FindControl("switch"))) pages->SelectItem(i);
        const std::string& name = s.tabs[Strip::Idx(i)].name;
        // The option's name is the header's without its last three characters: "WorkModeTab" gives
        // "WorkMode".
        if (name.size() > 3) {
            if (auto* option = dynamic_cast<COptionUI*>(s.pm.FindControl(name.substr(0, name.size() - 3))))
                option->Selected(true);
        }
    }
}

// Shows the nearest offered header before the leftmost shown one: with tabs 0 and 1 hidden and 2
// shown, tab 1 comes back. Nothing is hidden on the right, so the row may end up wider than the
// strip.
void ScrollLeft(Strip& s)
{
    int first = kTabCount - 1;
    for (int i = 0; i < kTabCount; ++i) {
        if (s.OfferedAndShown(i)) {
            first = i;
            break;
        }
    }
    for (int k = first - 1; k >= 0; --k) {
        if (s.Offered(k)) {
            s.Header(k)->SetVisible(true);
            return;
        }
    }
}

// For a strip 250 wide and six shown headers of 100, the sum reaches 300 at tab 2, so tab 3 is to
// come into view. Counting back from tab 3 gives 100, 200, 300: tab 1 no longer fits, so tabs 1
// and 0 are hidden.
void ScrollRight(Strip& s, int stripWidth)
{
    int last = kTabCount - 1;
    int sum = 0;
    for (int i = 0; i < kTabCount; ++i) {
        if (!s.OfferedAndShown(i)) continue;
        sum += s.Header(i)->GetFixedWidth();
        if (sum >= stripWidth) {
            last = i;
            break;
        }
    }
    if (last < kTabCount - 1) ++last;

    // From the header that should come into view leftwards: whatever no longer fits goes.
    sum = 0;
    // Stays set once reached, so a narrow header further left cannot remain shown beyond a hidden
    // wider one.
    bool overflow = false;
    for (int j = last; j >= 0; --j) {
        if (!s.Offered(j)) continue;
        if (!overflow) {
            sum += s.Header(j)->GetFixedWidth();
            if (sum > stripWidth) overflow = true;
        }
        if (overflow) s.Header(j)->SetVisible(false);
    }
}

// The widths of the shown headers up to and with tab i: more than the strip's, and it is cut.
int ReachOf(const Strip& s, int i)
{
    int sum = 0;
    for (int k = 0; k <= i; ++k)
        if (s.OfferedAndShown(k)) sum += s.Header(k)->GetFixedWidth();
    return sum;
}

// A header hidden on the left comes back, one cut on the right makes room.
void IntoView(Strip& s, int i, int stripWidth)
{
    // The caller must have checked Offered(i), as the header is used without a null test.
    // Revealing comes first because ReachOf counts shown headers only. The round limits end the
    // loops even when a scroll step changes nothing.
    for (int n = 0; n < kTabCount && !s.Header(i)->IsShown(); ++n) ScrollLeft(s);
    for (int n = 0; n < kTabCount && ReachOf(s, i) > stripWidth; ++n) ScrollRight(s, stripWidth);
}

CControlUI* OptionOf(CPaintManagerUI& pm, const TabTable& tabs, int i)
{
    const std::string& name = tabs[Strip::Idx(i)].name;
    return name.size() > 3 ? pm.FindControl(name.substr(0, name.size() - 3)) : nullptr;
}

}  // namespace

bool TurnPage(CPaintManagerUI& pm, TabTable& tabs, int step)
{
    CControlUI* strip = pm.FindControl("HorizontalLayoutUI6");
    auto* pages = dynamic_cast<CTabLayoutUI*>(pm.FindControl("switch"));
    if (!strip || !pages || step == 0) return false;
    Strip s(pm, tabs);
    const int current = pages->GetCurSel();
    int target = -1;
    for (int k = 1; k < kTabCount && target < 0; ++k) {
        // The second modulo handles stepping back past tab 0: from 0 with k = 1, -1 % 10 is -1,
        // and adding 10 gives 9. As k stops at 9, the current page is never its own target.
        const int i = ((current + (step > 0 ? k : -k)) % kTabCount + kTabCount) % kTabCount;
        if (s.Offered(i)) target = i;
    }
    if (target < 0) return false;
    IntoView(s, target, strip->GetFixedWidth());
    CControlUI* option = OptionOf(pm, tabs, target);
    if (!option) return false;
    // The page is not selected here, unlike in ShowPage; that is left to what the click sets off.
    option->UserClick();
    return true;
}

bool ShowPage(CPaintManagerUI& pm, TabTable& tabs, int index)
{
    CControlUI* strip = pm.FindControl("HorizontalLayoutUI6");
    auto* pages = dynamic_cast<CTabLayoutUI*>(pm.FindControl("switch"));
    if (!strip || !pages || index < 0 || index >= kTabCount) return false;
    Strip s(pm, tabs);
    if (!s.Offered(index)) return false;
    IntoView(s, index, strip->GetFixedWidth());
    // A missing option does not stop the page from being shown.
    if (auto* option = dynamic_cast<COptionUI*>(OptionOf(pm, tabs, index))) option->Selected(true);
    pages->SelectItem(index);
    return true;
}

void RefreshTabStrip(CPaintManagerUI& pm, TabTable& tabs, int mode)
{
    CControlUI* strip = pm.FindControl("HorizontalLayoutUI6");
    if (!strip) return;
    Strip s(pm, tabs);
    switch (mode) {
    case TABSTRIP_RESET: Reset(s); break;
    case TABSTRIP_SCROLL_LEFT: ScrollLeft(s); break;
    case TABSTRIP_SCROLL_RIGHT: ScrollRight(s, strip->GetFixedWidth()); break;
    default: break;
    }
}
