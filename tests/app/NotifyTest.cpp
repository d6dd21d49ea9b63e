/*
 * Feeds control messages to Notify and compares the requests that come out with the expected ones.
 * NotifyForm builds a small form and a NotifyContext whose callbacks append one line of text each
 * to a shared list, so a test checks both which requests were made and in what order. Most tests
 * call Notify directly through Send; the quit test goes through the form's own notifier instead,
 * to include the effect of disabled controls. Each case builds a fresh NotifyForm, so that events
 * and selections do not carry over. The language texts come from a temporary ini that the fixture
 * installs before each test and removes afterwards.
 */
#include "app/Notify.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "TempLanguageIni.h"
#include "app/Messages.h"
#include "app/UiState.h"
#include "form/LayoutRuleIds.h"

namespace {

// Holds just the texts these tests compare: the notice for a blank in an address and the two login
// states.
const char* const kLanguageIni = "[Notify]\n"
                                 "IpNotice=The address must not contain blanks\n"
                                 "[SetDeviceState]\n"
                                 "szLoginOn=Logged in\n"
                                 "szLoginOff=Not logged in\n";

// The position is the page number. The tab option test depends on this order, because the first
// name that matches wins.
const char* const kTabNamesForTest[kTabCount] = {"WorkModeTab", "ServerTab", "SerialTab", "IOTab",  "WirelessTab",
                                                 "GlobalTab",   "LoraTab",   "ZigbeeTab", "GPSTab", "OperationTab"};

// A form with the controls Notify looks up, and a context that records every request as text.
struct NotifyForm {
    CPaintManagerUI form;
    CVerticalLayoutUI* root = new CVerticalLayoutUI;
    CTabLayoutUI* pages = new CTabLayoutUI;
    CRichEditUI* log = new CRichEditUI;
    TabTable tabs{};
    bool bg36 = false;
    bool loggedIn = false;
    int ioModel = 1;
    std::vector<std::string> events;
    // The context is tied to the fields above, which must therefore be declared before it. Tests
    // change bg36, loggedIn and ioModel after construction and expect Notify to see the new
    // values.
    NotifyContext ctx{.form = form, .tabs = tabs, .bg36 = bg36, .loggedIn = loggedIn, .ioModel = ioModel};

    NotifyForm()
    {
        // Adds one empty page for each tab name, so an index in the table is also an index in the
        // page control.
        for (int i = 0; i < kTabCount; ++i) {
            tabs[i].name = kTabNamesForTest[i];
            pages->Add(new CVerticalLayoutUI);
        }
        pages->SetName("switch");
        root->Add(pages);
        log->SetName("richedit");
        root->Add(log);
        form.AttachDialog(root);
        // Notify compares the sender with these kept pointers, so the window buttons must be the
        // very controls stored here; a matching name is not enough.
        ctx.closeBtn = Add(new CButtonUI, "closebtn");
        ctx.maxBtn = Add(new CButtonUI, "maxbtn");
        ctx.restoreBtn = Add(new CButtonUI, "restorebtn");
        ctx.minBtn = Add(new CButtonUI, "minbtn");
        // The callbacks capture this, so a NotifyForm has to stay where it was built; a copy would
        // go on recording into the original. A job that carries a name gets a " name" suffix,
        // which makes an unexpected name show up as a mismatch.
        ctx.pushJob = [this](const CommandJob& j) {
            events.push_back(Job(j.kind, j.command) + (j.name.empty() ? "" : " name"));
        };
        ctx.postQuit = [this](int code) { events.push_back("quit " + std::to_string(code)); };
        ctx.postSysCommand = [this](WPARAM sc) { events.push_back("syscommand " + std::to_string(sc)); };
        ctx.onStartCom = [this] { events.push_back("OnStartCom"); };
        ctx.onLogin = [this] { events.push_back("OnLogin"); };
        ctx.onSetTime = [this] { events.push_back("OnSetTime"); };
        ctx.saveChanges = [this] { events.push_back("SaveChanges"); };
        ctx.postMessage = [this](UINT msg, WPARAM w, LPARAM l) { events.push_back(Post(msg, w, l)); };
        ctx.refreshTabStrip = [this](int mode) { events.push_back("RefreshTabStrip " + std::to_string(mode)); };
        ctx.messageBox = [this](const std::string& text, const std::string& caption) {
            events.push_back("box " + text + " | " + caption);
        };
    }

    // Hands the control back with its own type, so a caller can add it and keep using it in one
    // step.
    template <typename T>
    T* Add(T* control, const std::string& name)
    {
        control->SetName(name);
        root->Add(control);
        return control;
    }

    // Calls Notify without going through the form, so the sender need not be in the form and its
    // enabled state is not looked at.
    void Send(const char* type, CControlUI* sender)
    {
        TNotifyUI msg{type, sender};
        Notify(ctx, msg);
    }

    static std::string Post(UINT msg, WPARAM w, LPARAM l)
    {
        return "post " + std::to_string(msg) + " " + std::to_string(w) + "," + std::to_string(l);
    }
    // A layout rule travels as a UM_APPLY_LAYOUT message with the rule in WPARAM; LPARAM stays 0
    // except for rules that need a number.
    static std::string Rule(WPARAM rule, LPARAM l = 0) { return Post(UM_APPLY_LAYOUT, rule, l); }
    static std::string Job(int kind, const std::string& command)
    {
        return "job " + std::to_string(kind) + " " + command;
    }
};

using Events = std::vector<std::string>;

}  // namespace

class NotifyTest : public testing::Test {
protected:
    void SetUp() override { UseTempLanguageIni(kLanguageIni); }
    // Puts the normal settings back, so tests that run later in the same process do not read the
    // temporary texts.
    void TearDown() override { RestoreBuildSettings(); }
};

TEST_F(NotifyTest, ClicksByName)
{
    struct Case {
        const char* name;
        bool bg36;
        Events expected;
    };
    // A name containing "AT+" in capitals is sent as a raw command with CR LF added, wherever the
    // "AT+" stands: "Query AT+GSN?" goes out whole, while "at+ICCID" and "At+ICCID" do nothing.
    // CPIN asks a different question depending on bg36. For quit, the job is queued before the
    // state message is posted.
    const Case cases[] = {
        {"Open", false, {"OnStartCom"}},
        {"Load", false, {NotifyForm::Job(KIND_READ_CONFIG, "\r\nAT+SHOW\r\n")}},
        {"Save", false, {"SaveChanges"}},
        {"RestoreFactory", false, {NotifyForm::Job(KIND_FACTORY, "\r\nAT+FACTORY\r\n")}},
        {"Login", false, {"OnLogin"}},
        {"SaveToFile", false, {NotifyForm::Post(UM_SAVE_FILE, 0, 0)}},
        {"LoadFromFile", false, {NotifyForm::Post(UM_LOAD_FILE, 0, 0)}},
        {"SetTime", false, {"OnSetTime"}},
        {"READFILELOG", false, {NotifyForm::Job(KIND_READ_LOG, "at+READFILELOG\r\n")}},
        {"CPIN", true, {NotifyForm::Job(KIND_SIM, "\r\nAt+CPIN?\r\n")}},
        {"CPIN", false, {NotifyForm::Job(KIND_SIM, "\r\nAt+CIMI\r\n")}},
        {"CSQ", false, {NotifyForm::Job(KIND_SIGNAL, "At+CSQ\r\n")}},
        {"GetVer", false, {NotifyForm::Job(KIND_VERSION, "At+VER\r\n")}},
        {"AT+ICCID", false, {NotifyForm::Job(KIND_RAW, "AT+ICCID\r\n")}},
        {"Query AT+GSN?", false, {NotifyForm::Job(KIND_RAW, "Query AT+GSN?\r\n")}},
        {"at+ICCID", false, {}},
        {"At+ICCID", false, {}},
        {"quit", false, {NotifyForm::Job(KIND_QUIT, "\r\nat+quit\r\n"), NotifyForm::Post(UM_UI_STATE, 0, 0)}},
        {"TabLeft", false, {"RefreshTabStrip 1"}},
        {"TabRight", false, {"RefreshTabStrip 2"}},
        {"closebtn", false, {}},  // same name as a window button, but not the kept control
        {"SomethingElse", false, {}},
    };
    for (const Case& c : cases) {
        NotifyForm f;
        f.bg36 = c.bg36;
        // The button is not part of the form: for these clicks the sender's name alone decides.
        CButtonUI button;
        button.SetName(c.name);
        f.Send("click", &button);
        EXPECT_EQ(f.events, c.expected) << c.name << " bg36 " << c.bg36;
    }
}

TEST_F(NotifyTest, WindowButtonsAreKnownByIdentity)
{
    NotifyForm f;
    f.Send("click", f.ctx.closeBtn);
    f.Send("click", f.ctx.minBtn);
    f.Send("click", f.ctx.maxBtn);
    f.Send("click", f.ctx.restoreBtn);
    const Events expected = {"quit 0", "syscommand " + std::to_string(SC_MINIMIZE),
                             "syscommand " + std::to_string(SC_MAXIMIZE), "syscommand " + std::to_string(SC_RESTORE)};
    EXPECT_EQ(f.events, expected);
}

TEST_F(NotifyTest, ClearEmptiesTheLogPane)
{
    // With kept set, the context holds the pane's pointer; without it, Notify has to find the pane
    // in the form. Both ways must clear it.
    for (bool kept : {true, false}) {
        NotifyForm f;
        if (kept) f.ctx.logPane = f.log;
        f.log->AppendText("old lines\r\n");
        CButtonUI clear;
        clear.SetName("Clear");
        f.Send("click", &clear);
        EXPECT_EQ(f.log->GetText(), "") << kept;
        EXPECT_EQ(f.log->GetTextLength(), 0) << kept;
    }
}

TEST_F(NotifyTest, QuitDisablesTheCommandControlsAtOnce)
{
    NotifyForm f;
    for (const char* name : kCommandControls) f.Add(new CButtonUI, name);
    CButtonUI* login = f.Add(new CButtonUI, "Login");
    // Starts disabled, so finding it enabled later proves that the quit click changed it.
    login->SetEnabled(false);
    f.Add(new CTextUI, "DeviceState");
    bool frameLoggedIn = true;
    UiStateContext ui{.form = f.form, .loggedIn = frameLoggedIn};
    // The frame's dispatch of the posted state, run before anything comes from the device.
    f.ctx.postMessage = [&](UINT msg, WPARAM w, LPARAM l) {
        if (msg == UM_UI_STATE) ApplyUiState(ui, w == 1, l);
    };
    struct Sink : INotifyUI {
        NotifyContext* ctx;
        // The leading :: is needed: inside this method the plain name means the member, which
        // hides the free function.
        void Notify(TNotifyUI& msg) override { ::Notify(*ctx, msg); }
    } sink;
    sink.ctx = &f.ctx;
    f.form.AddNotifier(&sink);

    // UserClick runs through the form and the sink, unlike Send, so a disabled control can hold
    // the click back.
    f.form.FindControl("quit")->UserClick();
    EXPECT_EQ(f.events, Events{NotifyForm::Job(KIND_QUIT, "\r\nat+quit\r\n")});
    for (const char* name : kCommandControls) EXPECT_FALSE(f.form.FindControl(name)->IsEnabled()) << name;
    EXPECT_TRUE(login->IsEnabled());
    EXPECT_FALSE(frameLoggedIn);
    EXPECT_EQ(f.form.FindControl("DeviceState")->GetText(), "Not logged in");

    f.form.FindControl("Load")->UserClick();  // disabled: no click, no job
    // The count is still the one job from quit, so the click on Load added nothing.
    EXPECT_EQ(f.events.size(), 1u);
}

TEST_F(NotifyTest, TogglesFlipTheirImage)
{
    const char* toggles[] = {"COM2Zigbee", "Zigbee2COM", "COM2GPS",   "GPS2COM",   "Zigbee2GPRS", "GPRS2Zigbee",
                             "COM2Lora",   "Lora2COM",   "Lora2GPRS", "GPRS2Lora", "GPS2GPRS",    "GPRS2GPS"};
    for (const char* name : toggles) {
        NotifyForm f;
        CButtonUI* toggle = f.Add(new CButtonUI, name);
        // Two clicks are sent: the first must turn "disable" into "enable" and the second must
        // turn it back.
        toggle->SetBkImage("img/switch_disable.png");
        f.Send("click", toggle);
        EXPECT_EQ(toggle->GetBkImage(), "img/switch_enable.png") << name;
        f.Send("click", toggle);
        EXPECT_EQ(toggle->GetBkImage(), "img/switch_disable.png") << name;
        EXPECT_TRUE(f.events.empty()) << name << ": nothing goes to the device";
    }
    NotifyForm f;
    // The name has the same pattern as the toggles but is not one of them, so its image must stay
    // unchanged.
    CButtonUI* other = f.Add(new CButtonUI, "Lora2Lora");
    other->SetBkImage("img/switch_disable.png");
    f.Send("click", other);
    EXPECT_EQ(other->GetBkImage(), "img/switch_disable.png");
}

TEST(FlipToggleImage, ReplacesEveryOccurrence)
{
    // "disable" is looked for first, and "enable" is replaced only when there is none. So
    // "on_disable_enable.png" becomes "on_enable_enable.png", and its second word is not flipped
    // back.
    const std::pair<const char*, const char*> cases[] = {
        {"disable/a_disable.png", "enable/a_enable.png"},
        {"enable/a_enable.png", "disable/a_disable.png"},
        {"on_disable_enable.png", "on_enable_enable.png"},  // "disable" present: only it is replaced
        {"plain.png", "plain.png"},
        {"", ""},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(FlipToggleImage(in), out) << in;
}

TEST_F(NotifyTest, TabOptionsSelectTheFirstPageWhoseNameHoldsThem)
{
    // The option's name is searched for inside each tab name, with case respected. "Tab" is in all
    // of them, so page 0 wins; "IO" is found in "IOTab", page 3; "io" first turns up in
    // "OperationTab", page 9. "server" matches nothing because of its small s.
    const std::pair<const char*, int> cases[] = {
        {"IO", 3},  {"Server", 1},  {"GPS", 8},    {"Operation", 9},
        {"Tab", 0}, {"Nothing", 5}, {"server", 5}, {"io", 9},  // found inside "OperationTab"
    };
    for (const auto& [option, page] : cases) {
        NotifyForm f;
        // Page 5 is the starting point, so a case that expects 5 shows that the selection was left
        // alone.
        f.pages->SelectItem(5);
        COptionUI sender;
        sender.SetName(option);
        f.Send("selectchanged", &sender);
        EXPECT_EQ(f.pages->GetCurSel(), page) << option;
    }
}

TEST_F(NotifyTest, SelectionsRequestLayoutRules)
{
    using R = NotifyForm;
    struct Case {
        const char* name;
        Events expected;
    };
    // Several controls can share one rule, as the first three do with RULE_WORK_MODE. The data
    // format rule is shared by the DIO ports and carries the port number in LPARAM, so "The DIO3
    // data format" sends 3. "DIO6 workmode", the lower-case "dio1 workmode" and "DIO1 SMS number"
    // look similar but request nothing.
    const Case cases[] = {
        {"Protocolmodel", {R::Rule(RULE_WORK_MODE)}},
        {"DeviceModel", {R::Rule(RULE_WORK_MODE)}},
        {"RegistrationAndHeart", {R::Rule(RULE_WORK_MODE)}},
        {"ActivateMethod", {R::Rule(RULE_ACTIVATION)}},
        {"Debug Level", {R::Rule(RULE_DEBUG_PORT)}},
        {"ThePPPauthentication", {R::Rule(RULE_SERVERS)}},
        {"LCP ECHO", {R::Rule(RULE_LCP_ECHO)}},
        {"EXFUN", {R::Rule(RULE_EXFUN)}},
        {"dtu is connect to dtu manage platform", {R::Rule(RULE_MANAGE_PLATFORM)}},
        {"DIO1 workmode", {R::Rule(RULE_DIO1)}},
        {"DIO1 protocol", {R::Rule(RULE_DIO1)}},
        {"DIO2 reported methods", {R::Rule(RULE_DIO2)}},
        {"DIO3 interface", {R::Rule(RULE_DIO3)}},
        {"DIO4 workmode", {R::Rule(RULE_DIO4)}},
        {"DIO5 protocol", {R::Rule(RULE_DIO5)}},
        {"I/O selection", {R::Rule(RULE_IO_SELECTION)}},
        {"I/O1 control", {R::Rule(RULE_IO1_CONTROL)}},
        {"I/O2 control", {R::Rule(RULE_IO2_CONTROL)}},
        {"I/O3 control", {R::Rule(RULE_IO3_CONTROL)}},
        {"DTU SMS configure fun", {R::Rule(RULE_SMS)}},
        {"The DIO1 data format", {R::Rule(RULE_DATA_FORMAT, 1)}},
        {"The DIO3 data format", {R::Rule(RULE_DATA_FORMAT, 3)}},
        {"The DIO5 data format", {R::Rule(RULE_DATA_FORMAT, 5)}},
        {"Language", {R::Post(UM_SWITCH_LANGUAGE, 0, 0)}},
        {"LORA Mode", {R::Rule(RULE_IO_PAGE)}},
        {"I/O2 Mode", {R::Rule(RULE_IO2_MODE)}},
        {"I/O1 Mode", {R::Rule(RULE_IO1_MODE)}},
        {"DIO6 workmode", {}},
        {"dio1 workmode", {}},
        {"DIO1 SMS number", {}},
        {"Serial Baudrate", {}},
    };
    for (const Case& c : cases) {
        NotifyForm f;
        CComboUI combo;
        combo.SetName(c.name);
        f.Send("itemselect", &combo);
        EXPECT_EQ(f.events, c.expected) << c.name;
    }
}

TEST_F(NotifyTest, IoActivationMethodsFollowsItsSelection)
{
    using R = NotifyForm;
    // The activation rule is requested first whatever is selected. Index 0 adds the I/O selection
    // rule, index 1 adds the three I/O control rules in order, and 2 or no selection (-1) adds
    // nothing.
    const std::pair<int, Events> cases[] = {
        {0, {R::Rule(RULE_ACTIVATION), R::Rule(RULE_IO_SELECTION)}},
        {1,
         {R::Rule(RULE_ACTIVATION), R::Rule(RULE_IO1_CONTROL), R::Rule(RULE_IO2_CONTROL), R::Rule(RULE_IO3_CONTROL)}},
        {2, {R::Rule(RULE_ACTIVATION)}},
        {-1, {R::Rule(RULE_ACTIVATION)}},
    };
    for (const auto& [index, expected] : cases) {
        NotifyForm f;
        CComboUI* combo = f.Add(new CComboUI, "IO activation methods");
        for (const char* text : {"a", "b", "c"}) {
            auto* item = new CListLabelElementUI;
            item->SetText(text);
            combo->Add(item);
        }
        // The selection must be in place before the message is sent, because Notify reads the
        // index while handling it.
        combo->SelectItem(index, false, false);
        f.Send("itemselect", combo);
        EXPECT_EQ(f.events, expected) << index;
    }
    NotifyForm f;  // the control is not (or no longer) in the form
    CComboUI loose;
    loose.SetName("IO activation methods");
    // With no such control in the form there is no index to act on, so just the activation rule is
    // left.
    f.Send("itemselect", &loose);
    EXPECT_EQ(f.events, Events{R::Rule(RULE_ACTIVATION)});
}

TEST_F(NotifyTest, NetModeIsAskedOnlyWhileLoggedIn)
{
    for (bool loggedIn : {false, true}) {
        NotifyForm f;
        f.loggedIn = loggedIn;
        CEditUI* netMode = f.Add(new CEditUI, "FINDNETMODE");
        CEditUI* other = f.Add(new CEditUI, "APN");
        // Gaining focus on this one field asks the device for the network mode. Focus on another
        // field, or losing focus, must not queue a job, and neither must any of it while logged
        // out.
        f.Send("setfocus", netMode);
        f.Send("setfocus", other);
        f.Send("killfocus", netMode);
        EXPECT_EQ(f.events, loggedIn ? Events{NotifyForm::Job(KIND_NET_MODE, "AT+FINDNETMODE\r\n")} : Events{})
            << loggedIn;
    }
}

TEST_F(NotifyTest, ServerAddressWithABlankIsReported)
{
    struct Case {
        const char* name;
        const char* text;
        int ioModel;
        Events expected;
    };
    const std::string notice = "box The address must not contain blanks | ";
    // A blank counts at the end, in the middle or at the start, while an empty address is
    // accepted. The box caption follows ioModel: 1 gives "6350" and 0 gives "6350_E". The manage
    // server's address is not checked, even with a blank in it.
    const Case cases[] = {
        {"Server2's Ip", "10.0.0.1 ", 1, {notice + "6350"}},
        {"Server's Ip", "10.0 .0.1", 0, {notice + "6350_E"}},
        {"Secondary Server's Ip", " x", 1, {notice + "6350"}},
        {"Server5's Ip", "a b", 0, {notice + "6350_E"}},
        {"Server3's Ip", "10.0.0.1", 1, {}},
        {"Server4's Ip", "", 1, {}},
        {"dtu manage server's Ip", "a b", 1, {}},
    };
    for (const Case& c : cases) {
        NotifyForm f;
        f.ioModel = c.ioModel;
        CEditUI* edit = f.Add(new CEditUI, c.name);
        edit->SetText(c.text);
        f.Send("killfocus", edit);
        // Gaining focus again must not add a second notice: the check belongs to losing focus.
        f.Send("setfocus", edit);
        EXPECT_EQ(f.events, c.expected) << c.name << " \"" << c.text << '"';
        EXPECT_EQ(edit->GetText(), c.text) << "the text stays as typed";
    }
}

TEST_F(NotifyTest, OtherTypesAndSendersDoNothing)
{
    NotifyForm f;
    CButtonUI load;
    load.SetName("Load");
    CComboUI lang;
    lang.SetName("Language");
    // Message type and sender name have to fit together: "Load" acts on a click but not on
    // windowinit or itemselect, and "Language" does nothing on dropdown. A click without a sender
    // is ignored as well.
    f.Send("windowinit", &load);
    f.Send("dropdown", &lang);
    f.Send("selectchanged", &load);  // not a tab option name
    f.Send("itemselect", &load);
    f.Send("click", nullptr);
    EXPECT_TRUE(f.events.empty());
    EXPECT_EQ(f.pages->GetCurSel(), 0);
}

TEST_F(NotifyTest, NothingEscapes)
{
    NotifyForm f;
    f.ctx.pushJob = [](const CommandJob&) { throw std::runtime_error("queue broke"); };
    // Throws an int rather than a std::exception, so a handler for std::exception alone would let
    // it through.
    f.ctx.onLogin = [] { throw 42; };
    CButtonUI load, login;
    load.SetName("Load");
    login.SetName("Login");
    EXPECT_NO_THROW(f.Send("click", &load));
    EXPECT_NO_THROW(f.Send("click", &login));

    CPaintManagerUI bare;  // no callbacks at all, no controls
    TabTable tabs{};
    bool flag = false;
    int io = 0;
    NotifyContext empty{.form = bare, .tabs = tabs, .bg36 = flag, .loggedIn = flag, .ioModel = io};
    // These names lead to different callbacks and controls, all of them absent here. The test asks
    // that no exception comes out, not how Notify deals with the gap.
    for (const char* name : {"Open", "Clear", "Load", "quit", "TabLeft", "closebtn", "AT+X"}) {
        CButtonUI b;
        b.SetName(name);
        TNotifyUI msg{"click", &b};
        EXPECT_NO_THROW(Notify(empty, msg)) << name;
    }
}
