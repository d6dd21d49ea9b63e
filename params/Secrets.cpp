/*
 * Tells whether a parameter is secret by an exact, case-sensitive match against a fixed list; an
 * unlisted or empty name is not.
 */
#include "params/Secrets.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace {
constexpr std::array<std::string_view, 5> kSecretNames = {
    "Password", "Sms Daemon Password", "DTU SMS configure password", "On-line data", "Offline data",
};
}

bool IsSecretParameter(const std::string& name)
{
    return std::find(kSecretNames.begin(), kSecretNames.end(), name) != kSecretNames.end();
}
