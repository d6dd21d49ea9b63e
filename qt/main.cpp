// The window program: the tool's start-up inside a Qt application.
#include "app/WinMain.h"
#include "qt/QtApplication.h"

int main(int argc, char** argv)
{
    return RunQtApplication(argc, argv, [] {
        StartOptions options;
        options.runLoop = [] { return RunQtEventLoop(); };
        return WinMain(options);
    });
}
