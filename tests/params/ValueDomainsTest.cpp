/*
 * Checks the table of value domains that says which values each device parameter may take. The
 * first test walks the domains in step with a freshly built parameter table, so a row added to one
 * side alone, or in another place, fails. The others look domains up by name and test them:
 * defaults of paired rows, accepted and refused values, and the item index of a value.
 */
#include <gtest/gtest.h>

#include <string>

#include "params/ParameterTable.h"
#include "params/ValueDomains.h"

namespace {

TEST(ValueDomains, OneDomainPerRowInTableOrderWithAnAcceptedDefault)
{
    CParameterTable table;
    table.BuildParameterTable();
    // Stops here on unequal sizes, since the loop moves the domain iterator with no end check of
    // its own.
    ASSERT_EQ(AllValueDomains().size(), table.size());
    auto domain = AllValueDomains().begin();
    for (const auto& [name, row] : table) {
        EXPECT_EQ(domain->name, name);
        EXPECT_EQ(domain->kind, row.kind) << name;
        // Compares addresses, not contents: the lookup has to return the very element of the list,
        // so a second domain under the same name would fail.
        EXPECT_EQ(FindValueDomain(name), &*domain) << name;
        // Derived rows are exempt: their default need not pass the check.
        if (domain->check != ValueCheck::Derived) {
            EXPECT_TRUE(IsValueAllowed(*domain, domain->factoryDefault)) << name;
        }
        ++domain;
    }
    EXPECT_EQ(FindValueDomain("RS485 port binding center"), nullptr);
    // Lookup is case-sensitive: "LORA ID" is found in the last test, this spelling is not.
    EXPECT_EQ(FindValueDomain("lora id"), nullptr);
}

// A parameter that shares its command with another row must report the same default.
TEST(ValueDomains, MirrorRowsShareTheirDefault)
{
    for (int n = 1; n <= 3; ++n) {
        const std::string dio = "DIO" + std::to_string(n);
        const std::string io = "I/O" + std::to_string(n);
        // Compares the characters; EXPECT_EQ on two C strings would compare their pointers.
        EXPECT_STREQ(FindValueDomain(io + " control")->factoryDefault,
                     FindValueDomain(dio + " and mapping center")->factoryDefault);
        // The mode rows are compared for 1 and 2 only, the control rows for 1 to 3.
        if (n < 3) {
            EXPECT_STREQ(FindValueDomain(io + " Mode")->factoryDefault,
                         FindValueDomain(dio + " workmode")->factoryDefault);
        }
    }
}

TEST(ValueDomains, ChecksAcceptWhatTheDeviceTakesAndNothingElse)
{
    struct Case {
        const char* name;
        std::string value;
        bool allowed;
    };
    // Numeric cases sit on both sides of each limit: 1 and 65535 pass, 0 and 65536 fail. The
    // twenty-digit number exceeds 64 bits, so it must be refused rather than wrap into range.
    // Whether empty text passes depends on the parameter.
    const Case cases[] = {
        {"A serial port binding center", "16", true},
        {"A serial port binding center", "3", false},  // not a single center bit
        {"Protocolmodel", "CUST", true},
        {"Protocolmodel", "TRNS", false},  // shown as TRNS, written as CUST
        {"I/O1 Mode", "5", true},
        {"I/O1 Mode", "6", false},
        {"I/O selection", "0", false},  // written through the work-mode rows
        {"NBBand", "1", true},
        {"NBBand", "65535", true},
        {"NBBand", "0", false},
        {"NBBand", "65536", false},
        {"NBBand", "", false},
        {"NBBand", "+5", false},
        {"NBBand", "99999999999999999999", false},
        {"Server's Ip", "dtu.example.com", true},
        {"Server's Ip", "10.0.0.1", true},
        {"Server's Ip", "10.0.0.256", false},
        {"Server's Ip", "10.0.0", false},
        {"Server's Ip", "my host", false},
        {"Server's Ip", "", false},
        {"Dns Server's Ip", "8.8.8.8", true},
        {"Dns Server's Ip", "dns.example.com", false},
        {"Dns Server's Ip", "1..2.3", false},
        {"sms Phone1 No", "", true},
        {"sms Phone1 No", "+8613800138000", true},
        {"sms Phone1 No", "+", false},
        {"sms Phone1 No", "138-0013", false},
        {"Modem'sID number", "00000001", true},
        {"Modem'sID number", "", false},
        {"Modem'sID number", "123456789012", false},  // longer than the device keeps
        {"ZigBee_NetworkID", "fFe0", true},
        {"ZigBee_NetworkID", "12345", false},
        {"ZigBee_NetworkID", "12G4", false},
        {"Access Point Name", "", true},
        {"Access Point Name", "cmnet\r\nAT+FACTORY", false},  // one command line only
        {"Access Point Name", std::string(33, 'a'), false},
    };
    for (const Case& c : cases) {
        const ValueDomain* d = FindValueDomain(c.name);
        // Ends the test at an unknown name, before the pointer is dereferenced below.
        ASSERT_NE(d, nullptr) << c.name;
        EXPECT_EQ(IsValueAllowed(*d, c.value), c.allowed) << c.name << " = \"" << c.value << '"';
    }
}

TEST(ValueDomains, ItemIndexIsThePositionOfTheDeviceValue)
{
    const ValueDomain& binding = *FindValueDomain("A serial port binding center");
    EXPECT_EQ(ItemIndexOfValue(binding, "0"), 0);
    // The result is a position in the list, not the number itself: "255" is the seventh item,
    // hence 6. A value outside the list gives -1.
    EXPECT_EQ(ItemIndexOfValue(binding, "255"), 6);
    EXPECT_EQ(ItemIndexOfValue(binding, "3"), -1);
    EXPECT_EQ(ItemIndexOfValue(*FindValueDomain("LORA ID"), "1"), -1);  // an Edit has no items
}

}  // namespace
