// The program's own page containers: each builds its children from one page file of the
// resource folder when it is created, and the skin builder asks for them by element class.
#pragma once

#include <string>

#include "ui/Controls.h"
#include "ui/DialogBuilder.h"

// Creates the page container for a skin element class the builder does not know.
class CDialogBuilderCallbackEx : public IDialogBuilderCallback {
public:
    CControlUI* CreateControl(const std::string& className) override;
};

// Builds the page file into container: its root becomes the only child; a file that yields
// no root leaves the container empty.
void BuildPageInto(CContainerUI& container, const std::string& pageFile);

class ComputerExamineUI : public CContainerUI {
public:
    ComputerExamineUI() { BuildPageInto(*this, "ComputerExamine.xml"); }
    std::string GetClass() const override { return "ComputerExamineUI"; }
};

class WorkTabUI : public CContainerUI {
public:
    WorkTabUI() { BuildPageInto(*this, "WorkTab.xml"); }
    std::string GetClass() const override { return "WorkTabUI"; }
};

class WirelessTabUI : public CContainerUI {
public:
    WirelessTabUI() { BuildPageInto(*this, "Wireless.xml"); }
    std::string GetClass() const override { return "WirelessTabUI"; }
};

class ServiceCentreTabUI : public CContainerUI {
public:
    ServiceCentreTabUI() { BuildPageInto(*this, "Service Centre.xml"); }
    std::string GetClass() const override { return "ServiceCentreTabUI"; }
};

class SerialPortTabUI : public CContainerUI {
public:
    SerialPortTabUI() { BuildPageInto(*this, "Serial port.xml"); }
    std::string GetClass() const override { return "SerialPortTabUI"; }
};

class Global_ParameterTabUI : public CContainerUI {
public:
    Global_ParameterTabUI() { BuildPageInto(*this, "Global Parameter.xml"); }
    std::string GetClass() const override { return "Global_ParameterTabUI"; }
};

class Equipment_ManagementTabUI : public CContainerUI {
public:
    Equipment_ManagementTabUI() { BuildPageInto(*this, "Equipment Management.xml"); }
    std::string GetClass() const override { return "Equipment_ManagementTabUI"; }
};

// Any other element class X: the page file "X.xml".
class Child_ManagementTabUI : public CContainerUI {
public:
    explicit Child_ManagementTabUI(const std::string& className) { BuildPageInto(*this, className + ".xml"); }
    std::string GetClass() const override { return "Child_ManagementTabUI"; }
};
