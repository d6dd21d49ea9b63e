// A configuration reply (the text of a .cfg file) with other values on some of its rows, and
// without others: each new value stands where a parse of the reply reads that row's value, a row
// left out goes with its line, and every other byte of the text stays as it was, so the result
// loads as the reply did but for those rows.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct ReplyEdit {
    std::string text;
    // The first row whose value the text cannot carry, or that cannot be left out ("" when
    // every one went in): its label is missing, or the new text would not read back as asked (a
    // value with blanks at its ends, a line break, one too long for the parse, or one that
    // changes how another row reads).
    std::string refused;
    bool ok() const { return refused.empty(); }
};

// `values`: row names (the parameter table's) with their new values, as the device's bytes;
// `without`: rows whose lines go (a row the reply lacks is left out already). The result reads
// back, row for row, as the reply with those values and without those rows.
ReplyEdit ReplyWithValues(std::string_view reply, const std::vector<std::pair<std::string, std::string>>& values,
                          const std::vector<std::string>& without = {});
