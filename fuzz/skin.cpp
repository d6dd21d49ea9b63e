// The skin builder and the page containers on arbitrary XML.
//
// Input: skin.xml \0 page file. The page text stands for one page of each kind the skin may
// ask for ("WorkTab.xml", a named page, and "LoRa.xml", a page named after its class); the
// other pages are missing.
//
// What must hold: the tree is sound (each child's parent is its container) and every named
// control is found by its name, and building and tearing down leak nothing.
#include "FuzzSupport.h"

#include "form/PageContainers.h"
#include "ui/Controls.h"
#include "ui/PaintManager.h"
#include "ui/DialogBuilder.h"

namespace {

const char* const kPageFiles[] = {"WorkTab.xml", "LoRa.xml"};

void CheckTree(CControlUI* control, CPaintManagerUI& pm, int depth)
{
    FUZZ_CHECK(depth < 1000);
    FUZZ_CHECK(control->GetManager() == &pm);
    if (!control->GetName().empty()) FUZZ_CHECK(pm.FindControl(control->GetName()) != nullptr, control->GetName());
    CContainerUI* container = control->AsContainer();
    if (!container) return;
    for (int i = 0; i < container->GetCount(); ++i) {
        CControlUI* child = container->GetItemAt(i);
        FUZZ_CHECK(child != nullptr && child->GetParent() == container);
        CheckTree(child, pm, depth + 1);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::vector<std::string> f = SplitFields(data, size, 2);
    const std::string& folder = FuzzFolder();
    CPaintManagerUI::SetResourcePath(folder);
    WriteFile(folder + "skin.xml", f[0]);
    for (const char* page : kPageFiles) WriteFile(folder + page, f[1]);

    CPaintManagerUI pm;
    CDialogBuilder builder;
    CDialogBuilderCallbackEx callback;
    QuietStderr quiet;
    CControlUI* root = builder.Create("skin.xml", &callback, &pm);
    if (!root) return 0;
    FUZZ_CHECK(pm.AttachDialog(root));
    CheckTree(pm.GetRoot(), pm, 0);
    return 0;
}
