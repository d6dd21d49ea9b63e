// What the command line asks of one run of dtucfg (cli/CliArgs.cpp fills it), and the exit
// statuses the run ends with.
#pragma once

#include <string>
#include <vector>

// How the run gets the device into its setting mode.
enum class CliLogin {
    Auto,    // "s" for a device in its start-up window, then "+++", then a query for one already in
    Prompt,  // only "s", every 100 ms, until the device answers
    Escape,  // only "+++"
};

struct CliOptions {
    std::string port;                // the device path of the run; "" = the first listed port
    std::vector<std::string> ports;  // every --port as given, in order (port is the first)
    std::string baud;                // baud rate item; "" = the form's choice
    std::string check;               // check code item ("8N1"); "" = the form's choice
    int language = -1;               // --lang: 0 English, 1 Chinese; -1 = not given
    std::string codePage;            // the device's code page; "" = config.ini's, else GBK
    int timeoutSeconds = 60;         // longest wait for the login and for each answer
    bool verbose = false;            // echo the log pane to stderr
    bool quiet = false;              // nothing but errors: no results, no progress, no notices
    CliLogin login = CliLogin::Auto;
    bool stay = false;         // leave the device in setting mode at the end
    bool json = false;         // results as JSON
    bool showSecrets = false;  // print passwords as they are instead of ******
    bool dryRun = false;       // `load`, `set`: print the writes instead of sending them
    bool yes = false;          // `factory`: no question
    bool noVerify = false;     // `load`, `set`: no read after the writes to check them
    bool force = false;        // `load`: a file made for another model too (what the device offers)
    bool allPorts = false;     // `provision`, `collect`: every listed port
    std::string varsFile;      // `provision`: the file of units (CSV)
    int jobs = 0;              // `provision`, `collect`: units worked on at once; 0 = all
    // A unit of `provision` or `collect` (a run that another dtucfg started): its progress as
    // JSON lines on this descriptor, and the value its device must hold before anything is
    // written ("NAME=VALUE", UTF-8).
    int unitEventsFd = -1;
    std::string unitExpect;
    std::string output;  // `edit`: the file written; "" = the file edited
    std::string command;
    std::string argument;  // the first of the arguments
    std::vector<std::string> arguments;
};

// Exit statuses.
constexpr int CLI_OK = 0;
constexpr int CLI_FAILED = 1;     // the device refused, failed or did not answer in time; `diff`: they differ
constexpr int CLI_USAGE = 2;      // bad usage, a file that cannot be read or written, a setting refused
constexpr int CLI_NO_DEVICE = 3;  // the port could not be opened, or the device never entered setting mode
constexpr int CLI_INTERRUPTED = 130;
