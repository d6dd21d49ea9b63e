// The open's way into the setting mode: which bytes go out for each thing the device does.
#include "link/LoginSequence.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

// Runs the events ("start", "prompt", "deadline", "escape-in", "prompt-in", "probe-ok",
// "probe-silent", "probe-noise", "stop") and returns what the sequence did, as words.
struct Script {
    std::vector<std::string> did;
    std::vector<long long> deadlines;
    bool noise = false;

    std::string operator()(const std::string& events)
    {
        LoginSequenceContext ctx;
        ctx.sendEscape = [&] { did.push_back("+++"); };
        ctx.sendKey = [&] { did.push_back("s"); };
        ctx.sendProbe = [&] { did.push_back("query"); };
        ctx.setDeadline = [&](std::chrono::milliseconds wait) { deadlines.push_back(wait.count()); };
        ctx.noise = [&] { return noise; };
        ctx.entered = [&](LoginWay way) {
            did.push_back(way == LoginWay::Escape ? "in:escape" : way == LoginWay::Prompt ? "in:prompt" : "in:query");
        };
        ctx.failed = [&](LoginFailure why) { did.push_back(why == LoginFailure::Noise ? "noise" : "no answer"); };
        CLoginSequence login(ctx);
        std::istringstream in(events);
        for (std::string e; in >> e;) {
            if (e == "start") login.Start(CharacterTime(115200, "8N1"));
            else if (e == "prompt") login.OnPrompt();
            else if (e == "deadline") login.OnDeadline();
            else if (e == "escape-in") login.OnEntered(LoginWay::Escape);
            else if (e == "prompt-in") login.OnEntered(LoginWay::Prompt);
            else if (e == "probe-ok") login.OnProbeDone(true, false);
            else if (e == "probe-silent") login.OnProbeDone(false, false);
            else if (e == "probe-noise") login.OnProbeDone(false, true);
            else if (e == "stop") login.Stop();
            else ADD_FAILURE() << e;
        }
        std::string out;
        for (const std::string& d : did) out += (out.empty() ? "" : " ") + d;
        return out;
    }
};

TEST(LoginSequence, BytesForEachDeviceState)
{
    const struct {
        const char* state;
        const char* events;
        const char* did;
    } cases[] = {
        {"running", "start escape-in", "+++ in:escape"},
        {"start-up window", "start prompt prompt prompt-in", "+++ s s in:prompt"},
        {"left in setting mode", "start deadline probe-ok", "+++ query in:query"},
        {"nobody answers", "start deadline probe-silent", "+++ query no answer"},
        {"the query drowns in noise", "start deadline probe-noise", "+++ query noise"},
        // The start-up window closed after a key that got lost: the device runs now.
        {"window closed", "start prompt deadline escape-in", "+++ s +++ in:escape"},
        {"window closed again and again", "start prompt deadline prompt deadline prompt deadline",
         "+++ s +++ s +++ s no answer"},
        // A device powered on after a failed login offers its mode again: the key, nothing else.
        {"prompt after giving up", "start deadline probe-silent prompt deadline", "+++ query no answer s"},
        {"prompt while logged in", "start escape-in prompt", "+++ in:escape"},
        {"a late query answer", "start prompt deadline escape-in probe-ok", "+++ s +++ in:escape"},
        {"closed in between", "start stop deadline prompt", "+++ s"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.state);
        Script script;
        EXPECT_EQ(script(c.events), c.did);
    }

    Script noisy;
    noisy.noise = true;
    EXPECT_EQ(noisy("start deadline"), "+++ noise");  // no query into noise
}

TEST(LoginSequence, WaitsForAPromptPeriodPlusTheLine)
{
    Script fast;
    fast("start");
    LoginSequenceContext ctx;
    std::vector<long long> waits;
    ctx.setDeadline = [&](std::chrono::milliseconds wait) { waits.push_back(wait.count()); };
    CLoginSequence login(ctx);
    login.Start(CharacterTime(1200, "7E2"));  // 11 bits a character
    login.OnPrompt();
    ASSERT_EQ(fast.deadlines.size(), 1u);
    ASSERT_EQ(waits.size(), 2u);
    // The escape's answer or the first prompt, whichever the device gives, and their wire time.
    EXPECT_GE(fast.deadlines[0], 600);
    EXPECT_LT(fast.deadlines[0], 700);
    EXPECT_GE(waits[0], 600 + 61 * 11 * 1000 / 1200);
    // After a prompt: the next one, a period later.
    EXPECT_GE(waits[1], 1100);
    EXPECT_EQ(CharacterTime(9600, "8N1").count(), 1041);
    EXPECT_EQ(CharacterTime(0, "8N1").count(), 0);
}

}  // namespace
