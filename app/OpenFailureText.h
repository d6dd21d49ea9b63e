// The log pane's words for why a port could not be opened, from the language file.
#pragma once

#include "link/PortAccess.h"

#include <string>

// "" when there is nothing more to say than that the port could not be opened.
std::string OpenFailureText(const PortOpenProblem& problem);

// Why the device behind a port number refuses us, where the system tells; "" otherwise.
std::string ExplainOpenFailure(int portNumber);
