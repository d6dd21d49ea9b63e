// Kept apart from the receive side so that only the users of the form need the form library.
#include "link/DeviceDialog.h"

#include "ui/Controls.h"
#include "ui/PaintManager.h"

void ShowNetMode(CPaintManagerUI& form, const CReceiveBuffer& received)
{
    CControlUI* control = form.FindControl("FINDNETMODE");
    if (!control) return;
    const std::optional<std::string> text =
        received.WithText([](const char* data, std::size_t length) { return NetModeText(data, length); });
    if (text) control->SetText(*text);
}
