#include "qt/QtLoop.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMetaObject>

#include <chrono>

QtLoopDriver::QtLoopDriver(CMessageLoop& loop, QObject* parent)
    : QObject(parent), m_loop(loop), m_link(std::make_shared<Link>())
{
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &QtLoopDriver::Drain);
    m_link->driver = this;
    m_loop.BindToCurrentThread();
    // Called from any thread; the link keeps a late wake-up away from a driver that is gone.
    std::shared_ptr<Link> link = m_link;
    m_loop.SetWakeHandler([link] {
        std::lock_guard lk(link->mutex);
        if (link->driver) QMetaObject::invokeMethod(link->driver, &QtLoopDriver::Drain, Qt::QueuedConnection);
    });
    // Work queued before the driver existed.
    QMetaObject::invokeMethod(this, &QtLoopDriver::Drain, Qt::QueuedConnection);
}

QtLoopDriver::~QtLoopDriver()
{
    m_loop.SetWakeHandler({});
    std::lock_guard lk(m_link->mutex);
    m_link->driver = nullptr;
}

void QtLoopDriver::Drain()
{
    if (!m_loop.DrainOnce()) {
        m_timer.stop();
        QCoreApplication::exit(m_loop.GetQuitCode());
        return;
    }
    // What the messages changed is laid out now, before any paint that was already asked for:
    // the window shows the whole change in one step, never widgets hidden while their
    // neighbours still stand where they were.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    if (auto due = m_loop.NextTimerDeadline()) {
        using namespace std::chrono;
        const auto wait = duration_cast<milliseconds>(*due - CMessageLoop::Clock::now()) + milliseconds(1);
        m_timer.start(static_cast<int>(std::max<milliseconds::rep>(0, wait.count())));
    } else {
        m_timer.stop();
    }
}

int QtLoopDriver::Exec()
{
    if (!m_loop.HasEnded()) QCoreApplication::exec();
    if (!m_loop.HasEnded()) {
        m_loop.PostQuit(0);
        m_loop.DrainOnce();
    }
    return m_loop.GetQuitCode();
}
