// Runs a CMessageLoop inside Qt's event loop: a wake-up from any thread becomes a queued call
// that drains the loop on the Qt thread, one Qt timer tracks the next window-timer deadline,
// and the end of our loop ends QApplication::exec(). After each drain the layouts that its
// messages changed are done at once, so no paint shows half of a change.
//
//   QtLoopDriver driver(CMessageLoop::Default());   // on the Qt (main) thread
//   int code = driver.Exec();                        // instead of loop.Run()
#pragma once

#include "ui/MessageLoop.h"

#include <QObject>
#include <QTimer>

#include <memory>
#include <mutex>

class QtLoopDriver : public QObject {
    Q_OBJECT
public:
    explicit QtLoopDriver(CMessageLoop& loop, QObject* parent = nullptr);
    ~QtLoopDriver() override;

    // Runs QApplication::exec() until our loop ends; returns the quit code. If Qt's loop
    // ends first, our loop is ended too, so no sender is left waiting.
    int Exec();
    // One round: what is queued and due, then the timer is re-armed.
    void Drain();

private:
    struct Link {
        std::mutex mutex;
        QtLoopDriver* driver = nullptr;
    };

    CMessageLoop& m_loop;
    QTimer m_timer;
    std::shared_ptr<Link> m_link;
};
