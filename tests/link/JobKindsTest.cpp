// The job-kind table holds together: each row is what the worker, the receive side and the
// progress view take it for.
#include "link/JobKinds.h"

#include "link/CommandJob.h"
#include "link/DeviceCommands.h"

#include <gtest/gtest.h>

#include <set>
#include <string_view>

namespace {

TEST(JobKindsTest, EveryKindHasOneRowAndAnUnknownNumberNone)
{
    std::set<int> seen;
    for (const JobKind& row : JobKinds()) {
        EXPECT_TRUE(seen.insert(row.kind).second) << row.kind;
        EXPECT_EQ(&JobKindOf(row.kind), &row);
    }
    for (const int unknown : {-2, 14, 17, 1000}) EXPECT_EQ(JobKindOf(unknown).kind, KIND_NONE) << unknown;
}

TEST(JobKindsTest, ConfigurationReadsAreLongShowsThatEndOnTheConfiguration)
{
    for (const JobKind& row : JobKinds()) {
        SCOPED_TRACE(row.kind);
        const bool endsOnConfiguration =
            row.end == ReplyEnd::Configuration || row.end == ReplyEnd::ConfigurationOrError;
        EXPECT_EQ(row.configurationRead, endsOnConfiguration);
        EXPECT_EQ(row.configurationRead, std::string_view(row.command) == kShowCommand);
        EXPECT_EQ(row.configurationRead, row.progress == ProgressShown::Read || row.progress == ProgressShown::Check);
        if (row.configurationRead) {
            EXPECT_EQ(row.timeout, ReplyTimeout::Long);
        }
    }
}

TEST(JobKindsTest, KindsQueuedAfterAReplyBringTheirOwnCommand)
{
    for (const JobKind& row : JobKinds()) {
        for (const int next : {row.nextOnOk, row.nextOnError}) {
            if (next == KIND_NONE) continue;
            SCOPED_TRACE(row.kind);
            EXPECT_EQ(JobKindOf(next).kind, next);
            EXPECT_NE(std::string_view(JobOf(next).command), "");
        }
        // Only an "ERROR" line that completes the reply can queue the next on an error.
        if (row.nextOnError != KIND_NONE) {
            EXPECT_EQ(row.end, ReplyEnd::OkOrError);
        }
    }
}

}  // namespace
