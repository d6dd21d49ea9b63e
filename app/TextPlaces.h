// The places of a language file's text: "%s" or "%d", filled from the values in turn.
//   FillPlaces("Saved %s: %d changes", {"a.cfg", "3"}) == "Saved a.cfg: 3 changes"
#pragma once

#include <initializer_list>
#include <string>

// Each value replaces the next "%s" or "%d" after the last value put in, so a value that holds
// "%s" is not filled again; a "%" before any other letter stays. Places left over stay as they
// are; values left over are dropped.
std::string FillPlaces(std::string text, std::initializer_list<std::string> values);
