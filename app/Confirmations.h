// The questions before what cannot be undone: a factory reset, and edits a Save would write that
// closing the window, switching the language or closing the port would throw away. Texts from
// the language file; the answer from the dialogs (ui/Dialogs.h).
#pragma once

#include <cstddef>
#include <string>

class CWindowWnd;

// True when the user agreed to reset the device: its model (the "Device Type" the last read
// reported, "" when none did) and its port are named.
bool ConfirmFactoryReset(CWindowWnd* owner, const std::string& model, const std::string& port);

// Whose edits they are: the device's (not written to it yet) or an opened file's (not saved).
enum class DiscardOf { DeviceEdits, FileEdits };

// True when `changes` settings not yet written may be thrown away; no question when there are none.
bool ConfirmDiscard(CWindowWnd* owner, std::size_t changes, DiscardOf of = DiscardOf::DeviceEdits);

// The text with each {name} replaced by the value, as plain text.
std::string FillPlace(std::string text, const std::string& name, const std::string& value);
