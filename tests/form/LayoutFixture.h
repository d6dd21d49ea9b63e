// One real skin form with the parameter table, the tab table and a layout context that records
// what the rules ask for: the rules posted, the comboboxes they select, the boxes they show.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "form/LayoutRules.h"
#include "tests/form/RealSkinForm.h"

class LayoutForm : public INotifyUI {
public:
    explicit LayoutForm(int language) : lang(language), pm(BuildRealSkin(language))
    {
        table.BuildParameterTable();
        for (int i = 0; i < kTabCount; ++i)
            tabs[static_cast<std::size_t>(i)] = {kTabNames[static_cast<std::size_t>(i)], true};
        pm->AddNotifier(this);
        ctx.postRule = [this](int rule, long channel) { posted.emplace_back(rule, channel); };
        ctx.messageBox = [this](const std::string& text, const std::string& caption) {
            boxes.emplace_back(text, caption);
        };
        ctx.langText = [this](const std::string& section, const std::string& key) {
            auto [it, added] = texts.try_emplace(section + "\n" + key);
            if (added) it->second = SkinLangText(lang, section, key);  // read once: the file is parsed per lookup
            return it->second;
        };
    }

    void Notify(TNotifyUI& msg) override
    {
        if (msg.sType == "itemselect") selected.push_back(msg.pSender->GetName());
    }

    CControlUI* Find(const std::string& name) { return pm->FindControl(name); }
    CComboUI* Combo(const std::string& name) { return dynamic_cast<CComboUI*>(Find(name)); }

    // Sets a selection as the starting state of a case: no notification.
    void Select(const std::string& name, int index)
    {
        CComboUI* combo = Combo(name);
        ASSERT_NE(combo, nullptr) << name;
        combo->SelectItem(index, false, false);
    }
    // Selects the item with that text, adding it first when the list lacks it.
    void SelectText(const std::string& name, const std::string& text)
    {
        CComboUI* combo = Combo(name);
        ASSERT_NE(combo, nullptr) << name;
        for (int i = 0; i < combo->GetCount(); ++i) {
            if (combo->GetItemAt(i)->GetText() == text) {
                combo->SelectItem(i, false, false);
                return;
            }
        }
        auto* item = new CListLabelElementUI;
        item->SetText(text);
        combo->Add(item);
        combo->SelectItem(combo->GetCount() - 1, false, false);
    }
    std::string WorkMode(int key) { return SkinLangText(lang, "DIO workmode", "Text" + std::to_string(key)); }

    // Runs one rule with a clean record.
    void Run(unsigned rule, long channel = 0)
    {
        posted.clear();
        selected.clear();
        boxes.clear();
        ApplyLayoutRule(ctx, rule, channel);
    }

    // Runs what was posted and what the selections made by the rules ask for, until nothing
    // is left; the rules it ran, in order. Only the selections the rules themselves make are
    // mapped: the server count and the DIO work modes.
    std::vector<int> Pump()
    {
        std::vector<int> ran;
        std::deque<std::pair<int, long>> queue;
        auto collect = [&] {
            static const std::map<std::string, int> kSelectorRule = {
                {"ThePPPauthentication", RULE_SERVERS}, {"DIO1 workmode", RULE_DIO1}, {"DIO2 workmode", RULE_DIO2},
                {"DIO3 workmode", RULE_DIO3},           {"DIO4 workmode", RULE_DIO4}, {"DIO5 workmode", RULE_DIO5}};
            for (const auto& p : posted) queue.push_back(p);
            for (const std::string& s : selected)
                if (auto it = kSelectorRule.find(s); it != kSelectorRule.end()) queue.emplace_back(it->second, 0);
            posted.clear();
            selected.clear();
        };
        collect();
        while (!queue.empty() && ran.size() < 500) {
            const auto [rule, channel] = queue.front();
            queue.pop_front();
            ran.push_back(rule);
            ApplyLayoutRule(ctx, static_cast<unsigned>(rule), channel);
            collect();
        }
        return ran;
    }

    void SetRows(const std::vector<std::string>& rows, bool shown)
    {
        for (const std::string& r : rows) {
            ASSERT_NE(Find(r), nullptr) << r;
            Find(r)->SetVisible(shown);
        }
    }
    // The rows among these that are shown.
    std::set<std::string> Shown(const std::vector<std::string>& rows)
    {
        std::set<std::string> shown;
        for (const std::string& r : rows)
            if (Find(r) && Find(r)->IsShown()) shown.insert(r);
        return shown;
    }
    int Height(const std::string& box) { return Find(box) ? Find(box)->GetFixedHeight() : -1; }
    bool InUse(const std::string& name) { return table.ParameterAt(name).inUse; }

    // Visibility, height and text of every named control, and the tab flags: what a rule may change.
    struct State {
        std::map<std::string, std::tuple<bool, int, std::string, int>> controls;
        std::vector<bool> available;
        bool operator==(const State&) const = default;
    };
    // What differs between two states, one name a line ("" when nothing does).
    static std::string Diff(const State& a, const State& b)
    {
        std::string out;
        for (const auto& [name, v] : a.controls) {
            auto it = b.controls.find(name);
            if (it == b.controls.end() || it->second != v) out += name + "\n";
        }
        if (a.available != b.available) out += "tab flags\n";
        return out;
    }
    State Snapshot()
    {
        State s;
        Collect(pm->GetRoot(), s);
        for (const TabRecord& t : tabs) s.available.push_back(t.available);
        return s;
    }

    int lang;
    std::unique_ptr<CPaintManagerUI> pm;
    CParameterTable table;
    TabTable tabs;
    int ioModel = 1;
    std::vector<std::pair<int, long>> posted;
    std::vector<std::string> selected;
    std::vector<std::pair<std::string, std::string>> boxes;
    std::map<std::string, std::string> texts;
    LayoutContext ctx{.pm = *pm, .table = table, .tabs = tabs, .ioModel = ioModel};

private:
    void Collect(CControlUI* c, State& s)
    {
        if (!c) return;
        if (!c->GetName().empty()) {
            auto* combo = dynamic_cast<CComboUI*>(c);
            s.controls[c->GetName()] = {c->IsShown(), c->GetFixedHeight(), c->GetText(),
                                        combo ? combo->GetCurSel() : -2};
        }
        CContainerUI* box = c->AsContainer();
        if (!box || dynamic_cast<CComboUI*>(c)) return;
        for (int i = 0; i < box->GetCount(); ++i) Collect(box->GetItemAt(i), s);
    }
};

// Prefixes each name: Rows("IOLayout3.", {"1", "2"}) is {"IOLayout3.1", "IOLayout3.2"}.
inline std::vector<std::string> Rows(const std::string& prefix, const std::vector<std::string>& names)
{
    std::vector<std::string> out;
    for (const std::string& n : names) out.push_back(prefix + n);
    return out;
}
inline std::set<std::string> RowSet(const std::string& prefix, const std::vector<std::string>& names)
{
    const std::vector<std::string> rows = Rows(prefix, names);
    return {rows.begin(), rows.end()};
}
