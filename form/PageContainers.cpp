#include "form/PageContainers.h"

#include <functional>
#include <map>

void BuildPageInto(CContainerUI& container, const std::string& pageFile)
{
    // No callback and no manager: a page uses only the builder's own classes.
    CDialogBuilder builder;
    CControlUI* root = builder.Create(pageFile);
    container.RemoveAll();
    if (root && !container.Add(root)) delete root;
}

CControlUI* CDialogBuilderCallbackEx::CreateControl(const std::string& className)
{
    static const std::map<std::string, std::function<CControlUI*()>> kPages = {
        {"ComputerExamine", [] { return new ComputerExamineUI; }},
        {"WorkTab", [] { return new WorkTabUI; }},
        {"Wireless", [] { return new WirelessTabUI; }},
        {"ServiceCentre", [] { return new ServiceCentreTabUI; }},
        {"SerialPort", [] { return new SerialPortTabUI; }},
        {"Global_Parameter", [] { return new Global_ParameterTabUI; }},
        {"Equipment_Management", [] { return new Equipment_ManagementTabUI; }},
    };
    if (className.empty()) return nullptr;
    auto it = kPages.find(className);
    if (it != kPages.end()) return it->second();
    return new Child_ManagementTabUI(className);
}
