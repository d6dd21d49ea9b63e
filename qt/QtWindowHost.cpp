/*
 * Carries out the window operations of the UI model with Qt widgets. QtWindowHost keeps a map from
 * each CWindowWnd it created a window for to a frameless QtFrameWidget, its shortcuts and its
 * renderer; calls for a window not in the map do nothing or return an empty value.
 * CreateNativeWindow therefore has to come first, and AttachForm after it, to put the form's
 * renderer into the frame. In the other direction the frame passes caption hits, commands and
 * closing to its CWindowWnd, whose hit test decides where the window can be dragged.
 */
#include "qt/QtWindowHost.h"

#include "qt/Contrast.h"
#include "qt/QtRenderer.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QIcon>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QScrollArea>
#include <QShortcut>
#include <QVBoxLayout>
#include <QWindow>

#include <cmath>

namespace {
// The first host constructed, until it is destroyed; later ones don't replace it.
QtWindowHost* g_current = nullptr;

// Right and bottom lie one past the last pixel, unlike QRect::right() and bottom(): a QRect at 10,
// 20 of size 100 x 50 becomes 10, 20, 110, 70.
RECT ToRect(const QRect& r)
{
    return RECT{r.x(), r.y(), r.x() + r.width(), r.y() + r.height()};
}
}  // namespace

QtFrameWidget::QtFrameWidget(CWindowWnd* wnd) : m_wnd(wnd)
{
    setWindowFlag(Qt::FramelessWindowHint);
    setPalette(WithReadableDisabledText(QApplication::palette()));
    auto* layout = new QVBoxLayout(this);
    // Leaves the edge free for the outline that paintEvent draws on the frame itself.
    layout->setContentsMargins(kBorder, kBorder, kBorder, kBorder);
    layout->setSpacing(0);
    // The form scrolls only when the screen is too small for it (see UpdateMinimumSize).
    m_scroll = new QScrollArea(this);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_form = new QWidget;
    m_scroll->setWidget(m_form);
    // Lets eventFilter see when the form's layout has changed.
    m_form->installEventFilter(this);
    layout->addWidget(m_scroll);
}

void QtFrameWidget::UpdateMinimumSize()
{
    // The larger of what the layout needs and what was set explicitly, for width and height
    // separately.
    QSize smallest = m_form->minimumSizeHint().expandedTo(m_form->minimumSize());
    if (!smallest.isValid()) return;
    smallest += QSize(2 * kBorder, 2 * kBorder);
    // Never more than the screen has room for: there the form scrolls instead.
    if (QScreen* shown = screen()) smallest = smallest.boundedTo(shown->availableGeometry().size());
    if (minimumSize() != smallest) setMinimumSize(smallest);
}

bool QtFrameWidget::eventFilter(QObject* watched, QEvent* event)
{
    // The event is only observed: passing it on to the base class lets the form handle it as
    // usual.
    if (watched == m_form && event->type() == QEvent::LayoutRequest) UpdateMinimumSize();
    return QWidget::eventFilter(watched, event);
}

// Asks the window's own WM_NCHITTEST handling, in global coordinates. A frame with no window
// behind it counts as plain client area, so it can't be dragged.
LRESULT QtFrameWidget::HitTest(QPoint globalPos)
{
    if (!m_wnd) return HTCLIENT;
    return m_wnd->SendMessage(WM_NCHITTEST, 0, MakePointLParam(globalPos.x(), globalPos.y()));
}

LRESULT QtFrameWidget::PressAt(QPoint globalPos)
{
    const LRESULT hit = HitTest(globalPos);
    // The window system is asked first and does the whole move if it agrees. Before the native
    // window exists windowHandle() is null, and the frame moves itself. A maximised window stays
    // put, but the caption hit is still returned.
    if (hit == HTCAPTION && !isMaximized() && !(windowHandle() && windowHandle()->startSystemMove())) {
        // No move by the window system: the window follows the mouse until it is let go.
        m_dragging = true;
        // Where in the window it was grabbed: pressed at 500, 310 with the window at 400, 300 this
        // is 100, 10. When the mouse reaches 520, 330, mouseMoveEvent puts the window at 420, 320.
        m_dragOffset = globalPos - frameGeometry().topLeft();
    }
    return hit;
}

void QtFrameWidget::mouseMoveEvent(QMouseEvent* event)
{
    // The button is checked as well, so a drag whose release never arrived doesn't keep the window
    // stuck to the mouse.
    if (m_dragging && (event->buttons() & Qt::LeftButton)) {
        move(event->globalPosition().toPoint() - m_dragOffset);
        event->accept();
        return;
    }
    QWidget::mouseMoveEvent(event);
}

void QtFrameWidget::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_dragging && event->button() == Qt::LeftButton) {
        m_dragging = false;
        event->accept();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

void QtFrameWidget::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && m_wnd && HitTest(event->globalPosition().toPoint()) == HTCAPTION) {
        // The first press of the double click may have begun a drag, which must not go on while
        // the window changes size.
        m_dragging = false;
        m_wnd->PostMessage(WM_SYSCOMMAND, m_wnd->IsZoomed() ? SC_RESTORE : SC_MAXIMIZE, 0);
        event->accept();
        return;
    }
    QWidget::mouseDoubleClickEvent(event);
}

void QtFrameWidget::changeEvent(QEvent* event)
{
    // The desktop's colours changed (a theme switched while the program runs).
    if (event->type() == QEvent::ApplicationPaletteChange)
        setPalette(WithReadableDisabledText(QApplication::palette()));
    // The state may change before the constructor has made the layout, hence the test for it.
    if (event->type() == QEvent::WindowStateChange && layout()) {
        // A maximised window has no border to draw: the form reaches the screen's edges.
        const int border = isMaximized() ? 0 : kBorder;
        layout()->setContentsMargins(border, border, border, border);
    }
    QWidget::changeEvent(event);
}

void QtFrameWidget::paintEvent(QPaintEvent* event)
{
    QWidget::paintEvent(event);
    if (isMaximized()) return;
    QPainter painter(this);
    painter.setPen(QColor(0x1B, 0x3A, 0x66));
    // A one pixel pen draws the right and bottom lines just outside the given size, so the
    // rectangle is one smaller each way; otherwise those two sides would be cut off.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void QtFrameWidget::closeEvent(QCloseEvent* event)
{
    // Like the close button: end the run; the frame tears the window down itself.
    if (m_wnd) m_wnd->GetMessageLoop().PostQuit(0);
    // Ignored, so Qt doesn't hide the window on its own before the message loop has ended.
    event->ignore();
}

// The shortcuts from SetAccelerators end here; a frame without a window drops the command.
void QtFrameWidget::Command(UINT command)
{
    if (m_wnd) m_wnd->SendMessage(WM_COMMAND, command, 0);
}

void QtFrameWidget::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && PressAt(event->globalPosition().toPoint()) == HTCAPTION) {
        // Accepting the press also makes the following move and release events come to this frame,
        // which its own dragging relies on.
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

QtWindowHost::QtWindowHost()
{
    if (!g_current) g_current = this;
}

QtWindowHost::~QtWindowHost()
{
    for (auto& [wnd, window] : m_windows) {
        window.renderer.reset();
        // A child window's widget may have been deleted along with its owner's. The guarded
        // pointer is null then, and deleting null does nothing.
        delete window.widget.data();
    }
    if (g_current == this) g_current = nullptr;
}

QtWindowHost* QtWindowHost::Current()
{
    return g_current;
}

bool QtWindowHost::CreateNativeWindow(CWindowWnd* wnd, CWindowWnd* parent, const std::string& title, unsigned,
                                      const RECT& rect)
{
    auto* widget = new QtFrameWidget(wnd);
    if (parent) {
        // setParent replaces the window flags, so the frameless one is passed again. Qt::Window
        // keeps the widget a window of its own instead of embedding it in its owner.
        if (QWidget* owner = WidgetFor(parent)) widget->setParent(owner, widget->windowFlags() | Qt::Window);
    }
    widget->setWindowTitle(QString::fromUtf8(title.data(), static_cast<qsizetype>(title.size())));
    widget->setGeometry(rect.left, rect.top, rect.Width(), rect.Height());
    m_windows[wnd].widget = widget;
    return true;
}

// Takes the window down in a fixed order: the renderer first, while the widgets it works on still
// exist, then the frame, then the map entry. An unknown window is ignored, so a second call does
// no harm.
void QtWindowHost::DestroyNativeWindow(CWindowWnd* wnd)
{
    auto it = m_windows.find(wnd);
    if (it == m_windows.end()) return;
    it->second.renderer.reset();
    if (QtFrameWidget* widget = it->second.widget) {
        // The widget lives on until the event loop deletes it, so it is cut off from the window
        // and hidden now.
        widget->Detach();
        widget->hide();
        // Later: this may run inside one of the widget's own events.
        widget->deleteLater();
    }
    m_windows.erase(it);
}

void QtWindowHost::Show(CWindowWnd* wnd, bool show)
{
    if (QWidget* w = WidgetFor(wnd)) w->setVisible(show);
}

void QtWindowHost::Move(CWindowWnd* wnd, const RECT& rect)
{
    if (QWidget* w = WidgetFor(wnd)) w->setGeometry(rect.left, rect.top, rect.Width(), rect.Height());
}

void QtWindowHost::Maximize(CWindowWnd* wnd)
{
    if (QWidget* w = WidgetFor(wnd)) w->showMaximized();
}

void QtWindowHost::Minimize(CWindowWnd* wnd)
{
    if (QWidget* w = WidgetFor(wnd)) w->showMinimized();
}

void QtWindowHost::Restore(CWindowWnd* wnd)
{
    QWidget* w = WidgetFor(wnd);
    if (!w) return;
    if (w->isMinimized()) {
        // Back as it was before it was minimised (maximised or not).
        w->setWindowState(w->windowState() & ~Qt::WindowMinimized);
        w->show();
    } else {
        // Takes away the maximised state, if there is one.
        w->showNormal();
    }
}

void QtWindowHost::SetTitle(CWindowWnd* wnd, const std::string& title)
{
    if (QWidget* w = WidgetFor(wnd))
        w->setWindowTitle(QString::fromUtf8(title.data(), static_cast<qsizetype>(title.size())));
}

bool QtWindowHost::SetIcon(CWindowWnd* wnd, const std::string& path)
{
    QWidget* w = WidgetFor(wnd);
    if (!w) return false;
    // A name without a folder is one of the desktop's icon theme.
    const QString name = QString::fromUtf8(path.data(), static_cast<qsizetype>(path.size()));
    const QIcon icon = name.contains(QLatin1Char('/')) ? QIcon(name) : QIcon::fromTheme(name);
    // A missing file or unknown theme name gives an icon without sizes. The window then keeps the
    // icon it had, and the caller is told.
    if (icon.availableSizes().isEmpty()) return false;
    w->setWindowIcon(icon);
    return true;
}

// Replaces the whole set of shortcuts; an empty list just removes the old ones.
void QtWindowHost::SetAccelerators(CWindowWnd* wnd, const std::vector<AcceleratorUI>& keys)
{
    auto it = m_windows.find(wnd);
    if (it == m_windows.end() || !it->second.widget) return;
    // Deleted at once: two live shortcuts on the same keys are ambiguous to Qt, and neither would
    // fire activated.
    for (QPointer<QShortcut>& old : it->second.shortcuts) delete old.data();
    it->second.shortcuts.clear();
    QtFrameWidget* widget = it->second.widget;
    for (const AcceleratorUI& key : keys) {
        const QKeySequence sequence(QString::fromStdString(key.keys));
        if (sequence.isEmpty()) continue;
        auto* shortcut = new QShortcut(sequence, widget);
        shortcut->setContext(Qt::WindowShortcut);
        // With widget as the context object the connection ends when the frame is deleted. The
        // command is copied, as key lives only for this loop.
        QObject::connect(shortcut, &QShortcut::activated, widget,
                         [widget, command = key.command] { widget->Command(command); });
        it->second.shortcuts.emplace_back(shortcut);
    }
}

RECT QtWindowHost::GetWindowRect(const CWindowWnd* wnd) const
{
    QWidget* w = WidgetFor(wnd);
    return w ? ToRect(w->geometry()) : RECT{};
}

bool QtWindowHost::IsVisible(const CWindowWnd* wnd) const
{
    QWidget* w = WidgetFor(wnd);
    return w && w->isVisible();
}

bool QtWindowHost::IsZoomed(const CWindowWnd* wnd) const
{
    QWidget* w = WidgetFor(wnd);
    // A window minimised from the maximised state has both flags in Qt; here it counts as iconic
    // only.
    return w && w->isMaximized() && !w->isMinimized();
}

bool QtWindowHost::IsIconic(const CWindowWnd* wnd) const
{
    QWidget* w = WidgetFor(wnd);
    return w && w->isMinimized();
}

RECT QtWindowHost::GetWorkArea() const
{
    QScreen* screen = QGuiApplication::primaryScreen();
    // The fixed size only serves when Qt reports no screen at all.
    return screen ? ToRect(screen->availableGeometry()) : RECT{0, 0, 1920, 1080};
}

RECT QtWindowHost::GetWorkAreaAt(POINT point) const
{
    // A point outside every screen gives null, and the primary screen's area is used.
    QScreen* screen = QGuiApplication::screenAt(QPoint(point.x, point.y));
    return screen ? ToRect(screen->availableGeometry()) : GetWorkArea();
}

RECT QtWindowHost::GetNormalRect(const CWindowWnd* wnd) const
{
    QWidget* w = WidgetFor(wnd);
    if (!w) return RECT{};
    // Only a maximised or minimised window has a normal geometry apart from its own.
    const QRect normal = w->isMaximized() || w->isMinimized() ? w->normalGeometry() : w->geometry();
    // Qt may have no valid normal geometry to give; the current one stands in for it.
    return ToRect(normal.isValid() ? normal : w->geometry());
}

CControlUI* QtWindowHost::ControlAt(const CWindowWnd* wnd, POINT client) const
{
    QtRenderer* renderer = RendererFor(wnd);
    // at() can't throw here: a renderer was found, so the window is in the map.
    QtFrameWidget* widget = renderer ? m_windows.at(wnd).widget.data() : nullptr;
    if (!widget) return nullptr;
    // The point counts from the frame's corner, the renderer's from its host widget's. mapFrom
    // takes the border and any scrolling into account.
    return renderer->ControlAt(widget->FormHost()->mapFrom(widget, QPoint(client.x, client.y)));
}

void QtWindowHost::AttachForm(CWindowWnd* wnd, CPaintManagerUI* form)
{
    auto it = m_windows.find(wnd);
    if (it == m_windows.end() || !it->second.widget || !form) return;
    // The old renderer is gone before the new one is made, so two never work on the same host
    // widget.
    it->second.renderer.reset();
    QtFrameWidget* widget = it->second.widget;
    it->second.renderer = std::make_unique<QtRenderer>(*form, widget->FormHost());
    // The window's size was the skin's; the form may be drawn larger.
    const double scale = it->second.renderer->Scale();
    // Only enlarges: at a scale of 1.25 a window of 400 x 300 becomes 500 x 375, while at 1.0 or
    // less it keeps its size.
    if (scale > 1.0)
        widget->resize(static_cast<int>(std::lround(widget->width() * scale)),
                       static_cast<int>(std::lround(widget->height() * scale)));
    // Called directly rather than waiting for the form's next layout request.
    widget->UpdateMinimumSize();
}

// Null both for an unknown window and for one whose widget has already been deleted.
QWidget* QtWindowHost::WidgetFor(const CWindowWnd* wnd) const
{
    auto it = m_windows.find(wnd);
    return it == m_windows.end() ? nullptr : it->second.widget.data();
}

// Null until AttachForm has run for the window.
QtRenderer* QtWindowHost::RendererFor(const CWindowWnd* wnd) const
{
    auto it = m_windows.find(wnd);
    return it == m_windows.end() ? nullptr : it->second.renderer.get();
}

// The first window in the map's order whose widget still exists, or null when there is none.
QWidget* QtWindowHost::MainWidget() const
{
    for (const auto& [wnd, window] : m_windows) {
        if (window.widget) return window.widget.data();
    }
    return nullptr;
}
