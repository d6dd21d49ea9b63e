// Function types the device link is given by its owner.
#pragma once

#include <functional>
#include <string>

// Localized text by section and key; a null suffix appends nothing.
using LangTextFn = std::function<std::string(const std::string& section, const std::string& key,
                                             const char* suffix)>;
// Hands a text to the log pane from any thread.
using PostLogFn = std::function<void(const std::string& text)>;
