// Function types the device link is given by its owner.
#pragma once

#include <functional>
#include <string>

// Hands a text to the log pane from any thread.
using PostLogFn = std::function<void(const std::string& text)>;
