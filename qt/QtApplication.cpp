/*
 * Runs the program under Qt. RunQtApplication sets up the application, registers the window host
 * and the dialogs, calls the given body and takes everything down in reverse. RunQtEventLoop
 * drives the default message loop and can schedule a screenshot asked for in the environment; it
 * needs the application object, so call it from within the body.
 */
#include "qt/QtApplication.h"

#include "qt/QtDialogs.h"
#include "qt/QtLoop.h"
#include "qt/QtTexts.h"
#include "qt/QtWindowHost.h"

#include <QApplication>
#include <QPixmap>
#include <QTimer>

#include <charconv>
#include <cstdio>
#include <cstdlib>

// Splits at the last colon: "a.png:500" is a.png after 500 ms. If what follows is not a whole
// number of 0 or more, as in "a.png:5x" or "a.png:-5", the entire text is the path and the default
// delay stays.
ScreenshotRequest ParseScreenshotRequest(const char* value)
{
    ScreenshotRequest request;
    if (!value) return request;
    std::string text = value;
    const auto colon = text.rfind(':');
    if (colon != std::string::npos && colon + 1 < text.size()) {
        int delay = 0;
        const char* first = text.data() + colon + 1;
        const char* last = text.data() + text.size();
        auto [ptr, ec] = std::from_chars(first, last, delay);
        if (ec == std::errc() && ptr == last && delay >= 0) {
            request.delayMs = delay;
            text.resize(colon);
        }
    }
    request.path = text;
    return request;
}

bool SaveScreenshot(const std::string& path)
{
    QtWindowHost* host = QtWindowHost::Current();
    QWidget* widget = host ? host->MainWidget() : nullptr;
    if (!widget) return false;
    // grab() paints the widget into a pixmap, so windows lying over it do not appear in the
    // picture.
    return widget->grab().save(QString::fromLocal8Bit(path.c_str()), "PNG");
}

int RunQtEventLoop()
{
    CMessageLoop& loop = CMessageLoop::Default();
    QtLoopDriver driver(loop);
    const ScreenshotRequest shot = ParseScreenshotRequest(std::getenv("DTU_SCREENSHOT"));
    if (!shot.path.empty()) {
        const bool quit = [] {
            const char* v = std::getenv("DTU_SCREENSHOT_QUIT");
            return v && std::string(v) == "1";
        }();
        // The driver is the timer's context: if it is gone before the delay is over, the shot is
        // dropped.
        QTimer::singleShot(shot.delayMs, &driver, [path = shot.path, quit, &loop] {
            if (SaveScreenshot(path)) std::fprintf(stderr, "screenshot written to %s\n", path.c_str());
            else std::fprintf(stderr, "screenshot %s could not be written\n", path.c_str());
            // Quits after a failed shot too, so an unattended run still ends.
            if (quit) loop.PostQuit(0);
        });
    }
    return driver.Exec();
}

int RunQtApplication(int argc, char** argv, const std::function<int()>& body)
{
    // Must come before the font, the host and the dialogs; as the first local it is also destroyed
    // after them.
    QApplication app(argc, argv);
    // Ties the window to its desktop entry (and icon) on Wayland and in task lists.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.dtu6350.DtuConfig"));
    QApplication::setQuitOnLastWindowClosed(false);
    UseChineseCapableFont();
    QtWindowHost host;
    QtDialogs dialogs;
    SetWindowHost(&host);
    SetDialogs(&dialogs);
    CMessageLoop::Default().BindToCurrentThread();

    int code = 0;
    try {
        code = body();
    } catch (...) {
        std::fprintf(stderr, "dtu-config: start-up failed\n");
    }

    // Unregistered while both objects still exist, so the registered pointers never outlive them.
    SetDialogs(nullptr);
    SetWindowHost(nullptr);
    // Widgets that were let go during the run.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return code;
}
