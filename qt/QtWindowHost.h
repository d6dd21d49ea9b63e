// The window host on Qt: each CWindowWnd becomes a frameless top-level widget; its form is put
// on it by a QtRenderer once the window hands the form over.
//
//   QtWindowHost host; SetWindowHost(&host);   // before windows are created
//
// Pressing the mouse where no widget takes the press asks the window for WM_NCHITTEST (screen
// point in lParam) and starts a system move on HTCAPTION; where the window system offers none,
// the window follows the mouse itself. A double click there maximises or restores the window.
// The window manager's close request ends the run as the close button does: it posts the quit
// message and leaves the window alone. Unless maximised, the frameless window has a one-pixel
// border of its own. The window's keys (SetAccelerators) are shortcuts of the whole window.
#pragma once

#include "ui/WindowHost.h"
#include "ui/WindowWnd.h"

#include <QPointer>
#include <QWidget>

#include <map>
#include <memory>
#include <vector>

class QtRenderer;
class QScrollArea;
class QShortcut;

class QtFrameWidget : public QWidget {
    Q_OBJECT
public:
    explicit QtFrameWidget(CWindowWnd* wnd);
    // The hit test the window answers for a screen point; starts a system move on HTCAPTION.
    LRESULT PressAt(QPoint globalPos);
    // The window is gone while the widget waits for its deletion: requests reach nothing.
    void Detach() { m_wnd = nullptr; }
    // One of the window's keys was pressed: WM_COMMAND with its command.
    void Command(UINT command);
    // Where the form goes: inside a scroll area that shows bars only while the window is smaller
    // than the form (a screen too small for it).
    QWidget* FormHost() const { return m_form; }
    // The window no smaller than the form, nor larger than the screen's room.
    void UpdateMinimumSize();

    static constexpr int kBorder = 1;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    LRESULT HitTest(QPoint globalPos);

    CWindowWnd* m_wnd;
    QScrollArea* m_scroll = nullptr;
    QWidget* m_form = nullptr;
    bool m_dragging = false;
    QPoint m_dragOffset;  // from the window's corner to the mouse
};

class QtWindowHost : public IWindowHost {
public:
    QtWindowHost();
    ~QtWindowHost() override;

    bool CreateNativeWindow(CWindowWnd* wnd, CWindowWnd* parent, const std::string& title, unsigned style,
                            const RECT& rect) override;
    void DestroyNativeWindow(CWindowWnd* wnd) override;
    void Show(CWindowWnd* wnd, bool show) override;
    void Move(CWindowWnd* wnd, const RECT& rect) override;
    void Maximize(CWindowWnd* wnd) override;
    void Minimize(CWindowWnd* wnd) override;
    void Restore(CWindowWnd* wnd) override;
    void SetTitle(CWindowWnd* wnd, const std::string& title) override;
    bool SetIcon(CWindowWnd* wnd, const std::string& path) override;
    void SetAccelerators(CWindowWnd* wnd, const std::vector<AcceleratorUI>& keys) override;
    RECT GetWindowRect(const CWindowWnd* wnd) const override;
    bool IsVisible(const CWindowWnd* wnd) const override;
    bool IsZoomed(const CWindowWnd* wnd) const override;
    bool IsIconic(const CWindowWnd* wnd) const override;
    RECT GetWorkArea() const override;
    RECT GetWorkAreaAt(POINT point) const override;
    RECT GetNormalRect(const CWindowWnd* wnd) const override;
    CControlUI* ControlAt(const CWindowWnd* wnd, POINT client) const override;
    void AttachForm(CWindowWnd* wnd, CPaintManagerUI* form) override;

    QWidget* WidgetFor(const CWindowWnd* wnd) const;
    QtRenderer* RendererFor(const CWindowWnd* wnd) const;
    // The first window still open (for screenshots), or nullptr.
    QWidget* MainWidget() const;

    // The host installed by RunQtApplication, or nullptr.
    static QtWindowHost* Current();

private:
    struct Window {
        QPointer<QtFrameWidget> widget;
        std::unique_ptr<QtRenderer> renderer;
        std::vector<QPointer<QShortcut>> shortcuts;
    };
    std::map<const CWindowWnd*, Window> m_windows;
};
