// dtucfg's ports: what --port may name, finding that port in the form's list, and `ports`.
#pragma once

#include <string>

class CComboUI;

// The device path that --port names: "COM<n>" is item n of the port list as the window shows
// it (any letter case); anything else is a path (a /dev path, a /dev/serial/by-id link, a
// pseudo-terminal). False with a message when there is no such item.
bool ResolvePortArgument(const std::string& argument, std::string& path, std::string& error);

// The index of the list item whose port is `path`, -1 when none is.
int FindPortItem(CComboUI& list, const std::string& path);

// Prints the port list: the items as the window shows them, or with `json` an array of
// {"name", "path", "description", "product", "maker", "serial", "by_id"} records.
void PrintPorts(const CComboUI* list, bool json);
