// Every state the rules lead to from the starting form leaves each group box exactly as tall as
// its visible rows: no row cut off, no empty band, in both languages.
#include <gtest/gtest.h>

#include "tests/form/LayoutFixture.h"

namespace {

// One selection and the rule run for it. An index of -1 selects nothing, and rule 0 is a number
// passed on like the others, not a sign for none. The text pointers come from string literals, so
// copies of a step stay valid.
struct Step {
    std::string selector;
    int index;         // used when text is null
    const char* text;  // an item text (added to the list when the skin lacks it)
    int rule;          // the rule the selection asks for
};

// The steps build on one another: the form is not reset between them, so their order decides which
// transitions are tried.
std::vector<Step> Walk()
{
    std::vector<Step> steps = {
        {"DeviceModel", 0, nullptr, 0},   {"RegistrationAndHeart", 1, nullptr, 0},
        {"Protocolmodel", 0, "TRNS", 0},  {"RegistrationAndHeart", 0, nullptr, 0},
        {"DeviceModel", 1, nullptr, 0},   {"Protocolmodel", 1, nullptr, 0},
        {"DeviceModel", -1, nullptr, 0},  {"Protocolmodel", 0, "TRNS", 0},
        {"Protocolmodel", 2, nullptr, 0}, {"DeviceModel", 0, nullptr, 0},
        {"Protocolmodel", 0, "TRNS", 0},  {"RegistrationAndHeart", 1, nullptr, 0},
    };
    for (const char* method : {"SMSD", "CTRL", "MIXD"}) steps.push_back({"ActivateMethod", 0, method, RULE_ACTIVATION});
    for (int i : {0, 1, 2, 3, -1}) steps.push_back({"ActivateMethod", i, nullptr, RULE_ACTIVATION});
    // Puts a method back after the -1 above, so that the I/O mode steps run under MIXD, which has
    // the I/O1 Mode setting in use.
    steps.push_back({"ActivateMethod", 0, "MIXD", RULE_ACTIVATION});
    for (const auto& [io, mode] : {std::pair{1, 0}, {2, 1}, {1, 2}, {2, 0}}) {
        steps.push_back({io == 1 ? "I/O1 Mode" : "I/O2 Mode", mode, nullptr, io == 1 ? RULE_IO1_MODE : RULE_IO2_MODE});
    }
    steps.push_back({"ActivateMethod", 2, nullptr, RULE_ACTIVATION});  // I/O activation
    // Ends on 0, the method that shows the row of I/O selection, before the next loop picks
    // channels in it.
    for (int io : {1, 0}) steps.push_back({"IO activation methods", io, nullptr, RULE_ACTIVATION});
    for (int channel : {2, 4, 0}) steps.push_back({"I/O selection", channel, nullptr, RULE_IO_SELECTION});
    steps.push_back({"IO activation methods", 1, nullptr, RULE_ACTIVATION});
    for (int index : {6, 0, 6}) {
        steps.push_back({"I/O1 control", index, nullptr, RULE_IO1_CONTROL});
        steps.push_back({"I/O3 control", index, nullptr, RULE_IO3_CONTROL});
    }
    // 0 passes because the test sets a device type that allows it; 12 is outside the counts the
    // rule lays out, so the form has to stay as 5 left it.
    for (const char* count : {"0", "1", "2", "3", "4", "5", "12", "1", "5"})
        steps.push_back({"ThePPPauthentication", 0, count, RULE_SERVERS});
    for (const auto& [selector, rule] : {std::pair{"LCP ECHO", RULE_LCP_ECHO},
                                         {"EXFUN", RULE_EXFUN},
                                         {"dtu is connect to dtu manage platform", RULE_MANAGE_PLATFORM},
                                         {"DTU SMS configure fun", RULE_SMS}}) {
        for (int index : {1, 0, -1, 1}) steps.push_back({selector, index, nullptr, rule});
    }
    const int channelRules[] = {RULE_DIO1, RULE_DIO2, RULE_DIO3, RULE_DIO4, RULE_DIO5};
    for (int n = 1; n <= 5; ++n) {
        const std::string dio = "DIO" + std::to_string(n);
        const std::string mode = dio + " workmode", protocol = dio + " protocol";
        const std::string interface = dio + " interface", reported = dio + " reported methods";
        const int rule = channelRules[n - 1];
        // Interface and reported methods change in turn, giving the pairs 3/1, 0/1 and 0/0, and
        // 3/0 whenever the round before ended on 0/0. A mode takes 1 + 3 * 5 = 16 steps, so with
        // the eight below a channel takes 56.
        for (int m : {1, 2, 3}) {
            steps.push_back({mode, m, nullptr, rule});
            for (int p : {1, 0, 1}) {
                steps.push_back({protocol, p, nullptr, rule});
                steps.push_back({interface, 3, nullptr, rule});
                steps.push_back({reported, 1, nullptr, rule});
                steps.push_back({interface, 0, nullptr, rule});
                steps.push_back({reported, 0, nullptr, rule});
            }
        }
        for (int m : {3, 4, 5, 6, -1, 0, 2, -1}) steps.push_back({mode, m, nullptr, rule});
    }
    return steps;
}

class LayoutFit : public ::testing::TestWithParam<int> {};

TEST_P(LayoutFit, EveryBoxKeepsTheHeightOfItsVisibleRows)
{
    LayoutForm f{GetParam()};
    f.table.ParameterAt("Device Type").value = "6350-M5r20";
    auto check = [&](const std::string& after) {
        for (const SizedBox& b : kSizedBoxes) {
            CControlUI* box = f.Find(b.name);
            // ASSERT leaves just this lambda, not the test, which is why the loop below asks
            // HasFailure.
            ASSERT_NE(box, nullptr) << b.name;
            if (!box->IsShown()) continue;
            EXPECT_EQ(box->GetFixedHeight(), HeightOfRows(box, b.base)) << b.name << " after " << after;
        }
    };
    check("start");
    std::vector<Step> steps = Walk();
    // Copied before appending because vector::insert may not take iterators into the vector it
    // grows.
    const std::vector<Step> back(steps.rbegin(), steps.rend());
    steps.insert(steps.end(), back.begin(), back.end());  // and the other way round
    for (const Step& s : steps) {
        if (s.text) {
            f.SelectText(s.selector, s.text);
        } else {
            f.Select(s.selector, s.index);
        }
        // Select and SelectText raise no notification, so the step's rule is posted by hand. Pump
        // then runs it and what it triggers, and the heights are checked once the form has
        // settled.
        f.posted.assign(1, {s.rule, 0});
        f.Pump();
        check(s.selector + " = " + (s.text ? s.text : std::to_string(s.index)));
        if (testing::Test::HasFailure()) return;
    }
    // A zero server count on a model without GPS goes back to one server and still fits.
    f.table.ParameterAt("Device Type").value = "6350-L";
    f.SelectText("ThePPPauthentication", "0");
    f.posted.assign(1, {RULE_SERVERS, 0});
    // The first run replaces 0 by 1, and that selection makes Pump run RULE_SERVERS again, which
    // lays out the single server.
    f.Pump();
    EXPECT_EQ(f.Combo("ThePPPauthentication")->GetText(), "1");
    check("zero servers on 6350-L");
}

INSTANTIATE_TEST_SUITE_P(Languages, LayoutFit, ::testing::Values(0, 1), [](const ::testing::TestParamInfo<int>& info) {
    return std::string(info.param == 0 ? "English" : "Chinese");
});

}  // namespace
