// A window: an HWND on a message loop, shown through the window host.
//
//   class CMyWnd : public CWindowWnd {
//       const char* GetWindowClassName() const override { return "My"; }
//       LRESULT HandleMessage(UINT msg, WPARAM w, LPARAM l) override {
//           if (msg == WM_CREATE) { ...; return 0; }
//           return CWindowWnd::HandleMessage(msg, w, l);   // default handling
//       }
//   };
//   wnd.Create(nullptr, "6350", WS_VISIBLE | WS_OVERLAPPEDWINDOW, 0, 0, 0, 1400, 800);
//   wnd.CenterWindow();
//   CMessageLoop::Default().Run();
//
// Create sends WM_CREATE synchronously. Default handling: WM_CLOSE destroys the window;
// WM_SYSCOMMAND maximises, minimises, restores or closes through the host; WM_NCHITTEST answers
// HTCLIENT; everything else returns 0. Destroying sends WM_DESTROY, then WM_NCDESTROY, then calls
// OnFinalMessage (which may delete the object). The window uses the default loop unless
// SetMessageLoop was called before Create.
#pragma once

#include <atomic>

#include "ui/MessageLoop.h"
#include "ui/Window.h"

#include <string>
#include <vector>

class IWindowHost;
struct AcceleratorUI;
class CControlUI;
class CPaintManagerUI;

class CWindowWnd : public IMessageTarget {
public:
    CWindowWnd() = default;
    ~CWindowWnd() override;
    CWindowWnd(const CWindowWnd&) = delete;
    CWindowWnd& operator=(const CWindowWnd&) = delete;

    virtual const char* GetWindowClassName() const { return "CWindowWnd"; }
    virtual const char* GetSuperClassName() const { return nullptr; }
    virtual unsigned GetClassStyle() const { return 0; }
    virtual LRESULT HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam);
    virtual void OnFinalMessage(HWND hwnd);

    // Before Create: the loop the window lives on.
    void SetMessageLoop(CMessageLoop* loop);
    CMessageLoop& GetMessageLoop() const { return *m_loop; }

    // Main thread. Returns the new handle, 0 on failure (WM_CREATE returning -1 fails too).
    HWND Create(CWindowWnd* parent, const std::string& title, unsigned style, unsigned exStyle, int x, int y, int width,
                int height);
    HWND GetHWND() const { return m_hwnd; }
    bool IsWindow() const { return m_hwnd != 0; }
    void DestroyWindow();

    void ShowWindow(bool show = true);
    bool IsWindowVisible() const;
    void CenterWindow();
    void MoveWindow(int x, int y, int width, int height);
    bool IsZoomed() const;
    bool IsIconic() const;
    unsigned GetWindowStyle() const { return m_style; }
    void SetWindowStyle(unsigned style) { m_style = style; }
    unsigned GetWindowExStyle() const { return m_exStyle; }
    const std::string& GetWindowText() const { return m_title; }
    void SetWindowText(const std::string& title);
    bool SetIcon(const std::string& path);
    // The window's own keys: each sends WM_COMMAND with its command (see AcceleratorUI).
    void SetAccelerators(const std::vector<AcceleratorUI>& keys);
    // Asks the window to close: posts WM_CLOSE.
    void Close();

    bool SetTimer(UINT_PTR id, unsigned periodMs);
    bool KillTimer(UINT_PTR id);

    // The rectangle in screen coordinates; the client rectangle starts at (0, 0).
    RECT GetWindowRect() const;
    RECT GetClientRect() const;
    void ScreenToClient(POINT& point) const;
    void ClientToScreen(POINT& point) const;
    // The control drawn at a client point, as the host knows it.
    CControlUI* ControlAt(POINT client) const;
    // Shows the form in the window: call once the skin is attached to the paint manager.
    void AttachForm(CPaintManagerUI* form);

    bool PostMessage(UINT msg, WPARAM wParam = 0, LPARAM lParam = 0) override;
    // Posts with an owned payload: the deleter runs when the message is dropped.
    bool PostMessage(UINT msg, WPARAM wParam, LPARAM lParam, CMessageLoop::Deleter deleter);
    LRESULT SendMessage(UINT msg, WPARAM wParam = 0, LPARAM lParam = 0) override;

    IWindowHost* GetHost() const { return m_host; }

private:
    CMessageLoop* m_loop = &CMessageLoop::Default();
    IWindowHost* m_host = nullptr;
    // Read by other threads when they post or send to the window.
    std::atomic<HWND> m_hwnd{0};
    unsigned m_style = 0;
    unsigned m_exStyle = 0;
    std::string m_title;
    bool m_destroying = false;
};
