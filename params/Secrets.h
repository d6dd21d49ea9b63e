// Parameters whose values are passwords: masked wherever they are shown.
#pragma once

#include <string>

bool IsSecretParameter(const std::string& name);
