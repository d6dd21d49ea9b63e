// The real skins built into a form, and how tall a group box must be for its visible rows.
#pragma once

#include <memory>
#include <string>

#include "app/settings/Profile.h"
#include "form/PageContainers.h"
#include "ui/Controls.h"
#include "ui/PaintManager.h"
#include "ui/DialogBuilder.h"

inline const char* const kSkinFolders[] = {"ConifgENRes", "ConifgRes"};  // language 0, 1

inline std::string SkinFolder(int lang)
{
    return std::string(DTU_SOURCE_DIR) + "/skin/" + kSkinFolders[lang] + "/";
}

inline std::unique_ptr<CPaintManagerUI> BuildRealSkin(int lang)
{
    const std::string saved = CPaintManagerUI::GetResourcePath();
    CPaintManagerUI::SetResourcePath(SkinFolder(lang));
    auto pm = std::make_unique<CPaintManagerUI>();
    CDialogBuilderCallbackEx callback;
    CControlUI* root = CDialogBuilder().Create("skin.xml", &callback, pm.get());
    pm->AttachDialog(root);
    CPaintManagerUI::SetResourcePath(saved);
    return pm;
}

// A text of that skin's language file.
inline std::string SkinLangText(int lang, const std::string& section, const std::string& key)
{
    return ProfileReadString(section, key, "", 200, SkinFolder(lang) + "Language.ini");
}

// Visible 25-px lines of a stacked box; a row whose contents are all hidden takes none (the
// renderer collapses it).
inline int VisibleLines(CControlUI* c)
{
    if (!c->IsShown()) return 0;
    CContainerUI* box = c->AsContainer();
    if (!box || dynamic_cast<CComboUI*>(c)) return 1;
    if (c->GetClass() == "HorizontalLayoutUI") {
        for (int i = 0; i < box->GetCount(); ++i) {
            if (box->GetItemAt(i)->IsShown()) return 1;
        }
        return box->GetCount() == 0 ? 1 : 0;
    }
    int n = 0;
    for (int i = 0; i < box->GetCount(); ++i) n += VisibleLines(box->GetItemAt(i));
    return n;
}

// The group boxes whose height the layout rules set, with the height a box takes without rows
// (the DIO boxes count their always-shown work-mode line as a row).
struct SizedBox {
    const char* name;
    int base;
};
inline const SizedBox kSizedBoxes[] = {
    {"ModeGroupBox", 35},   {"ActivateGroupBox", 35}, {"ServiceGroupBox", 35},   {"ServiceGroupBox2", 35},
    {"serialGroupbox", 35}, {"serial2Groupbox", 35},  {"serial3Groupbox", 35},   {"APNGroupBox", 35},
    {"PPPGroupBox", 35},    {"ICMPGroupBox", 35},     {"DtumanageGroupBox", 35}, {"DtumanageGroupBox1", 35},
    {"IO1GroupBox", 10},    {"IO2GroupBox", 10},      {"IO3GroupBox", 10},       {"IO4GroupBox", 10},
    {"IO5GroupBox", 10},
};

// The height the box's visible rows need.
inline int HeightOfRows(CControlUI* box, int base)
{
    return base + 25 * VisibleLines(box);
}
