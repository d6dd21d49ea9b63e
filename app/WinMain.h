// Program start-up and teardown, shared by the window program and the command-line front end.
#pragma once

#include <functional>
#include <string>

class CK7T40FrameWnd;

struct StartOptions {
    // Runs the message loop until the quit request and returns its code. Empty: the headless
    // loop of the main thread.
    std::function<int()> runLoop;
    // Called once the window is shown, before the loop runs (front ends drive the frame here).
    std::function<void(CK7T40FrameWnd&)> onShown;
    // 0 or 1: this run's language, config.ini left as it is; -1: the stored one.
    int language = -1;
    // The device's code page for this run (a usable one, see CCodePage); "": the stored one.
    std::string codePage;
    // Called with the run's language (0 English, 1 Chinese) once it is known, before the window
    // is made: a front end loads its toolkit's own texts here.
    std::function<void(int language)> onLanguage;
    // At the end of the run, a device still in setting mode gets the logout command first.
    bool leaveSettingModeAtEnd = true;
    // The window opens where it was left, with the connection last opened (config.ini).
    bool remembersChoices = false;
    // The port list holds the machine's serial ports (udev) and follows them as they come and
    // go; false: only the DTU_EXTRA_PORTS paths, listed once (a run that was told its port).
    bool machinePorts = true;
};

// Settings, frame, window, worker, show, loop, teardown. Returns 0 on every path.
int WinMain(const StartOptions& options = {});
