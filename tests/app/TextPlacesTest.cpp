// Filling the places of a language file's text.
#include "app/TextPlaces.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

namespace {

TEST(TextPlacesTest, ValuesFillThePlacesInTurn)
{
    struct Case {
        const char* text;
        std::initializer_list<std::string> values;
        const char* filled;
    };
    const Case cases[] = {
        {"Saved %s: %d changes", {"a.cfg", "3"}, "Saved a.cfg: 3 changes"},
        {"%d of %s", {"2", "x"}, "2 of x"},      // the order of the text, whatever the letter
        {"100% of %s", {"x"}, "100% of x"},      // a % before another letter stays
        {"%s and %s", {"%s", "b"}, "%s and b"},  // a value is not filled again
        {"%s, %s", {"a"}, "a, %s"},              // places left over stay
        {"no place", {"a"}, "no place"},         // values left over are dropped
        {"ends in %", {"a"}, "ends in %"},
        {"", {}, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(FillPlaces(c.text, c.values), c.filled) << c.text;
}

}  // namespace
