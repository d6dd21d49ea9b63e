/*
 * Turns a skin element class into a page container and fills it from its page file. CreateControl
 * picks the container type, whose constructor calls BuildPageInto; the callback's one PageBuild
 * goes along, so the pages of a form share the control budget and the record of files built.
 */
#include "form/PageContainers.h"

#include <functional>
#include <map>

void BuildPageInto(CContainerUI& container, const std::string& pageFile, PageBuild* build)
{
    container.RemoveAll();
    // The name is recorded before the build, so a file that yields no root is not tried again
    // either.
    if (build && !build->built.insert(pageFile).second) {
        if (build->repeated.insert(pageFile).second)
            build->budget.Say(pageFile + ": the page is built once; a second container of it stays empty");
        return;
    }
    // No callback and no manager: a page uses only the builder's own classes.
    CDialogBuilder builder;
    CControlUI* root = builder.Create(pageFile, nullptr, nullptr, build ? &build->budget : nullptr);
    // A root the container refuses still belongs to this function.
    if (root && !container.Add(root)) delete root;
}

CControlUI* CDialogBuilderCallbackEx::CreateControl(const std::string& className)
{
    static const std::map<std::string, std::function<CControlUI*(PageBuild*)>> kPages = {
        {"ComputerExamine", [](PageBuild* b) { return new ComputerExamineUI(b); }},
        {"WorkTab", [](PageBuild* b) { return new WorkTabUI(b); }},
        {"Wireless", [](PageBuild* b) { return new WirelessTabUI(b); }},
        {"ServiceCentre", [](PageBuild* b) { return new ServiceCentreTabUI(b); }},
        {"SerialPort", [](PageBuild* b) { return new SerialPortTabUI(b); }},
        {"Global_Parameter", [](PageBuild* b) { return new Global_ParameterTabUI(b); }},
        {"Equipment_Management", [](PageBuild* b) { return new Equipment_ManagementTabUI(b); }},
    };
    // An empty class would ask for a page file named just ".xml".
    if (className.empty()) return nullptr;
    auto it = kPages.find(className);
    if (it != kPages.end()) return it->second(&m_build);
    return new Child_ManagementTabUI(className, &m_build);
}
