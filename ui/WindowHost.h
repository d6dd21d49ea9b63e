// What a window system provides for a CWindowWnd: a native window to create, show, move,
// maximise, minimise and restore, its title and icon, and the control under a point for the
// caption hit test. CWindowWnd calls these; the frame only hands over its form once built
// (CWindowWnd::AttachForm).
//
//   SetWindowHost(&myHost);        // before windows are created; nullptr = headless again
//   IWindowHost& host = GetWindowHost();
//
// The headless host (the default) has no screen: it keeps each window's state (position,
// visible, zoomed, iconic, title, icon), so the whole window behaviour runs and is testable
// without a GUI. All calls are made on the main thread.
#pragma once

#include "ui/Window.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

class CWindowWnd;
class CControlUI;
class CPaintManagerUI;

// A key of the window's own ("Ctrl+R", "Ctrl+Shift+Tab", "F1") and the command it sends: the
// host sends WM_COMMAND with the command in wParam when the key is pressed in the window,
// whichever control has the focus.
struct AcceleratorUI {
    std::string keys{};
    UINT command = 0;
};

class IWindowHost {
public:
    virtual ~IWindowHost() = default;

    // The window's rectangle is in screen coordinates; a frameless client area fills it.
    virtual bool CreateNativeWindow(CWindowWnd* wnd, CWindowWnd* parent, const std::string& title, unsigned style,
                                    const RECT& rect) = 0;
    virtual void DestroyNativeWindow(CWindowWnd* wnd) = 0;
    virtual void Show(CWindowWnd* wnd, bool show) = 0;
    virtual void Move(CWindowWnd* wnd, const RECT& rect) = 0;
    virtual void Maximize(CWindowWnd* wnd) = 0;
    virtual void Minimize(CWindowWnd* wnd) = 0;
    virtual void Restore(CWindowWnd* wnd) = 0;
    virtual void SetTitle(CWindowWnd* wnd, const std::string& title) = 0;
    // An image file, or (a name without a '/') an icon of the desktop's theme; false when there
    // is no such picture.
    virtual bool SetIcon(CWindowWnd* wnd, const std::string& path) = 0;

    virtual RECT GetWindowRect(const CWindowWnd* wnd) const = 0;
    virtual bool IsVisible(const CWindowWnd* wnd) const = 0;
    virtual bool IsZoomed(const CWindowWnd* wnd) const = 0;
    virtual bool IsIconic(const CWindowWnd* wnd) const = 0;
    // The screen's work area, for centring.
    virtual RECT GetWorkArea() const = 0;
    // The work area of the screen that shows the point; the primary screen's when none does.
    virtual RECT GetWorkAreaAt(POINT point) const
    {
        (void)point;
        return GetWorkArea();
    }
    // Where the window goes back to from maximised; while it is not maximised, its rectangle.
    virtual RECT GetNormalRect(const CWindowWnd* wnd) const { return GetWindowRect(wnd); }
    // The control drawn at a point of the window's client area, or nullptr.
    virtual CControlUI* ControlAt(const CWindowWnd* wnd, POINT client) const = 0;
    // The window's keys (replacing those it had).
    virtual void SetAccelerators(CWindowWnd* wnd, const std::vector<AcceleratorUI>& keys)
    {
        (void)wnd;
        (void)keys;
    }
    // The form shown in the window, once it is built (a renderer puts it on the screen).
    virtual void AttachForm(CWindowWnd* wnd, CPaintManagerUI* form)
    {
        (void)wnd;
        (void)form;
    }
};

// No screen: state only. A test may say which control lies at a point.
class CHeadlessWindowHost : public IWindowHost {
public:
    struct State {
        RECT rect;
        RECT normalRect;  // the rectangle to restore to
        std::string title;
        std::string icon;
        std::vector<AcceleratorUI> accelerators;
        unsigned style = 0;
        bool visible = false;
        bool zoomed = false;
        bool iconic = false;
    };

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
    RECT GetWorkArea() const override { return m_workArea; }
    RECT GetNormalRect(const CWindowWnd* wnd) const override;
    CControlUI* ControlAt(const CWindowWnd* wnd, POINT client) const override;

    void SetWorkArea(const RECT& area) { m_workArea = area; }
    void SetControlAt(std::function<CControlUI*(const CWindowWnd*, POINT)> lookup) { m_controlAt = std::move(lookup); }
    // The state of a window, or nullptr when it has none.
    const State* GetState(const CWindowWnd* wnd) const;

private:
    std::map<const CWindowWnd*, State> m_windows;
    RECT m_workArea{0, 0, 1920, 1080};
    std::function<CControlUI*(const CWindowWnd*, POINT)> m_controlAt;
};

// The process-wide host; the headless one unless another was set.
void SetWindowHost(IWindowHost* host);
IWindowHost& GetWindowHost();
