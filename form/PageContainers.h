// The program's own page containers: each builds its children from one page file of the
// resource folder when it is created, and the skin builder asks for them by element class.
#pragma once

#include <set>
#include <string>

#include "ui/Controls.h"
#include "ui/DialogBuilder.h"

// What the pages of one form share while it is built: the control budget, and the page files
// built so far. Each page file is built once: a second container of the same page would repeat
// every control name of it, so it stays empty.
struct PageBuild {
    SkinBudget budget;
    std::set<std::string> built;
    std::set<std::string> repeated;  // reported once each
};

// Creates the page container for a skin element class the builder does not know. One callback
// serves the build of one form.
class CDialogBuilderCallbackEx : public IDialogBuilderCallback {
public:
    CControlUI* CreateControl(const std::string& className) override;
    SkinBudget* Budget() override { return &m_build.budget; }

private:
    PageBuild m_build;
};

// Builds the page file into container: its root becomes the only child; a file that yields
// no root, or a page this form has built already, leaves the container empty.
void BuildPageInto(CContainerUI& container, const std::string& pageFile, PageBuild* build = nullptr);

class ComputerExamineUI : public CContainerUI {
public:
    explicit ComputerExamineUI(PageBuild* build = nullptr) { BuildPageInto(*this, "ComputerExamine.xml", build); }
    std::string GetClass() const override { return "ComputerExamineUI"; }
};

class WorkTabUI : public CContainerUI {
public:
    explicit WorkTabUI(PageBuild* build = nullptr) { BuildPageInto(*this, "WorkTab.xml", build); }
    std::string GetClass() const override { return "WorkTabUI"; }
};

class WirelessTabUI : public CContainerUI {
public:
    explicit WirelessTabUI(PageBuild* build = nullptr) { BuildPageInto(*this, "Wireless.xml", build); }
    std::string GetClass() const override { return "WirelessTabUI"; }
};

class ServiceCentreTabUI : public CContainerUI {
public:
    explicit ServiceCentreTabUI(PageBuild* build = nullptr) { BuildPageInto(*this, "Service Centre.xml", build); }
    std::string GetClass() const override { return "ServiceCentreTabUI"; }
};

class SerialPortTabUI : public CContainerUI {
public:
    explicit SerialPortTabUI(PageBuild* build = nullptr) { BuildPageInto(*this, "Serial port.xml", build); }
    std::string GetClass() const override { return "SerialPortTabUI"; }
};

class Global_ParameterTabUI : public CContainerUI {
public:
    explicit Global_ParameterTabUI(PageBuild* build = nullptr) { BuildPageInto(*this, "Global Parameter.xml", build); }
    std::string GetClass() const override { return "Global_ParameterTabUI"; }
};

class Equipment_ManagementTabUI : public CContainerUI {
public:
    explicit Equipment_ManagementTabUI(PageBuild* build = nullptr)
    {
        BuildPageInto(*this, "Equipment Management.xml", build);
    }
    std::string GetClass() const override { return "Equipment_ManagementTabUI"; }
};

// Any other element class X: the page file "X.xml".
class Child_ManagementTabUI : public CContainerUI {
public:
    explicit Child_ManagementTabUI(const std::string& className, PageBuild* build = nullptr)
    {
        BuildPageInto(*this, className + ".xml", build);
    }
    std::string GetClass() const override { return "Child_ManagementTabUI"; }
};
