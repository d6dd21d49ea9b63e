// Prints the parameter names as a bash array body, one quoted name a line, for dtucfg's
// completion script.
#include "params/ParameterTable.h"

#include <cstdio>
#include <string>

int main()
{
    CParameterTable table;
    table.BuildParameterTable();
    for (const auto& [name, row] : table) {
        std::string quoted = "'";
        for (char c : name) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
        std::printf("    %s'\n", quoted.c_str());
    }
    return 0;
}
