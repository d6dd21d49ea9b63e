// dtucfg's verbs for configuration files and for changing the device: dump, diff, save, load,
// set, edit, factory and clock. They drive the window's own buttons and dialogs, so a file or a change
// goes through exactly the rules the window uses.
#pragma once

#include <string>
#include <vector>

class CCliSession;

int DumpVerb(CCliSession& session);
int DiffVerb(CCliSession& session);
int SaveVerb(CCliSession& session);
int LoadVerb(CCliSession& session);
int SetVerb(CCliSession& session);
int EditVerb(CCliSession& session);
int FactoryVerb(CCliSession& session);
int ClockVerb(CCliSession& session);
int BackupsVerb(CCliSession& session);

// Checks before anything opens: an error message, or "" when the arguments are fine.
std::string CheckSetArguments(const std::vector<std::string>& arguments);
// edit: the file, then at least one NAME=VALUE as set takes them.
std::string CheckEditArguments(const std::vector<std::string>& arguments);
// diff with one file compares the device, with two the files.
bool DiffNeedsDevice(const std::vector<std::string>& arguments);
