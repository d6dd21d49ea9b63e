// The units of a run as child processes: at most --jobs at once, as the children themselves see
// it, and each one's streams, events and end its own.
#include <gtest/gtest.h>

#include "cli/UnitRunner.h"
#include "tests/support/TempFolder.h"

#include <algorithm>
#include <fstream>

namespace {

// Each child: its progress event, then a mark in the shared folder while it works, and how many
// marks it saw there (the children at work at that moment); unit 2 is killed, the others end
// with their own number.
constexpr const char* kChild = R"(echo "{\"progress\":\"p$1\"}" >&3
echo "not an event" >&3
mkdir "$2/at/$1"
sleep 0.3
ls "$2/at" | wc -l > "$2/seen.$1"
rmdir "$2/at/$1"
echo "out$1"
echo "err$1" >&2
[ "$1" = 2 ] && kill -9 $$
exit $1)";

TEST(UnitRunner, AtMostJobsAtOnceAndEachUnitsEndItsOwn)
{
    const struct {
        int jobs;
        std::size_t most;  // units at work at once, by the hooks
    } cases[] = {{2, 2}, {0, 5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.jobs);
        TempFolder folder("dtu-units");
        ASSERT_TRUE(folder.ok());
        std::filesystem::create_directory(folder.Path("at"));
        std::vector<UnitProcess> units(5);
        for (std::size_t k = 0; k < units.size(); ++k)
            units[k].arguments = {"-c", kChild, "sh", std::to_string(k), folder.Root()};
        std::size_t atWork = 0, most = 0;
        std::vector<std::string> progress(units.size());
        UnitRunHooks hooks;
        hooks.started = [&](std::size_t) { most = std::max(most, ++atWork); };
        hooks.ended = [&](std::size_t) { --atWork; };
        hooks.event = [&](std::size_t k, const nlohmann::json& e) { progress[k] += e.value("progress", "?"); };
        RunUnits("/bin/sh", units, c.jobs, hooks);

        EXPECT_EQ(most, c.most);
        for (std::size_t k = 0; k < units.size(); ++k) {
            SCOPED_TRACE(k);
            EXPECT_TRUE(units[k].started && units[k].ended);
            EXPECT_EQ(units[k].status, k == 2 ? 128 + 9 : static_cast<int>(k));
            EXPECT_EQ(units[k].out, "out" + std::to_string(k) + "\n");
            EXPECT_EQ(units[k].err, "err" + std::to_string(k) + "\n");
            EXPECT_EQ(progress[k], "p" + std::to_string(k));
            std::size_t seen = 0;
            std::ifstream(folder.Path("seen." + std::to_string(k))) >> seen;
            EXPECT_GE(seen, 1u);
            if (c.jobs > 0) {
                EXPECT_LE(seen, static_cast<std::size_t>(c.jobs));
            }
        }
    }

    // A program that cannot start: the unit ends at once, saying why.
    std::vector<UnitProcess> missing(1);
    RunUnits("/nonexistent/dtucfg", missing, 0, {});
    EXPECT_TRUE(missing[0].ended);
    EXPECT_EQ(missing[0].status, -1);
    EXPECT_NE(missing[0].err.find("No such file"), std::string::npos) << missing[0].err;
}

}  // namespace
