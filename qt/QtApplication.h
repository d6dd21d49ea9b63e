// The Qt program around the tool's start-up:
//
//   int main(int argc, char** argv) {
//       return RunQtApplication(argc, argv, [] {
//           StartOptions options;
//           options.runLoop = [] { RunQtEventLoop(); };
//           return WinMain(options);
//       });
//   }
//
// RunQtApplication sets up QApplication, installs the Qt window host and dialogs, runs body
// (which creates the window and calls RunQtEventLoop where a headless program would call
// CMessageLoop::Run) and tears the Qt side down afterwards.
//
// Screenshots: with DTU_SCREENSHOT=path[:delay_ms] in the environment (delay 1500 ms when
// absent), the main window is written to that PNG file once the delay after the loop started
// has passed; DTU_SCREENSHOT_QUIT=1 then ends the run.
#pragma once

#include <functional>
#include <string>

int RunQtApplication(int argc, char** argv, const std::function<int()>& body);
// Runs the default message loop inside Qt's event loop; returns its quit code.
int RunQtEventLoop();
// Writes the main window (the first one open) to a PNG file. False when there is no window or
// the file cannot be written.
bool SaveScreenshot(const std::string& path);

struct ScreenshotRequest {
    std::string path;
    int delayMs = 1500;
};
// DTU_SCREENSHOT's value: "path" or "path:delay_ms". Empty path when not asked for.
ScreenshotRequest ParseScreenshotRequest(const char* value);
