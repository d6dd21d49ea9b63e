/*
 * Ties one object to a handle on a message loop and to a native window kept by a host. Create
 * registers the handle, makes the native window and sends WM_CREATE; after that, m_hwnd being
 * nonzero is the test for whether host calls are made. Messages arrive from the loop through the
 * virtual HandleMessage, so overrides see them before the default handling. DestroyWindow undoes
 * both registrations and ends with OnFinalMessage.
 */
#include "ui/WindowWnd.h"

#include "ui/WindowHost.h"

// An object deleted from OnFinalMessage arrives here with m_hwnd already 0, so nothing is released
// twice.
CWindowWnd::~CWindowWnd()
{
    // A window destroyed with its object: no virtual calls are possible here any more.
    if (m_hwnd != 0) {
        if (m_host) m_host->DestroyNativeWindow(this);
        m_loop->RemoveWindow(m_hwnd);
        m_hwnd = 0;
    }
}

LRESULT CWindowWnd::HandleMessage(UINT msg, WPARAM wParam, LPARAM)
{
    switch (msg) {
    case WM_CLOSE: DestroyWindow(); return 0;
    case WM_NCHITTEST: return HTCLIENT;
    case WM_SYSCOMMAND:
        if (!m_host || m_hwnd == 0) return 0;
        // The low four bits are masked off before comparing: 0xF032 becomes 0xF030.
        switch (wParam & 0xFFF0) {
        case SC_MAXIMIZE: m_host->Maximize(this); break;
        case SC_MINIMIZE: m_host->Minimize(this); break;
        case SC_RESTORE: m_host->Restore(this); break;
        // Goes through the virtual HandleMessage, so an override can still refuse or delay the
        // close.
        case SC_CLOSE: HandleMessage(WM_CLOSE, 0, 0); break;
        default: break;
        }
        return 0;
    default: return 0;
    }
}

void CWindowWnd::OnFinalMessage(HWND)
{}

void CWindowWnd::SetMessageLoop(CMessageLoop* loop)
{
    // Ignored once a window exists, because its handle is registered with the current loop.
    if (m_hwnd == 0 && loop) m_loop = loop;
}

HWND CWindowWnd::Create(CWindowWnd* parent, const std::string& title, unsigned style, unsigned exStyle, int x, int y,
                        int width, int height)
{
    if (m_hwnd != 0) return 0;
    // The host is fixed here; a later SetWindowHost does not affect this window.
    m_host = &GetWindowHost();
    // WS_VISIBLE is held back so that WM_CREATE runs before the window is shown; ShowWindow sets
    // the bit again.
    m_style = style & ~WS_VISIBLE;
    m_exStyle = exStyle;
    m_title = title;
    // The callback holds this, so the handle must be removed from the loop before the object dies.
    const HWND hwnd = m_loop->AddWindow([this](UINT m, WPARAM w, LPARAM l) { return HandleMessage(m, w, l); });
    if (!m_host->CreateNativeWindow(this, parent, title, m_style, RECT{x, y, x + width, y + height})) {
        // m_hwnd is still 0 here, so no WM_CREATE or WM_DESTROY is sent for a failed creation.
        m_loop->RemoveWindow(hwnd);
        return 0;
    }
    m_hwnd = hwnd;
    // Called directly: creation happens on the main thread whatever state the loop is in.
    if (HandleMessage(WM_CREATE, 0, 0) == -1) {
        DestroyWindow();
        return 0;
    }
    // A WM_CREATE handler may have destroyed the window; then nothing is shown and 0 is returned.
    if (m_hwnd != 0 && (style & WS_VISIBLE) != 0) ShowWindow(true);
    return m_hwnd;
}

void CWindowWnd::DestroyWindow()
{
    // A handler that calls DestroyWindow again during WM_DESTROY or WM_NCDESTROY returns here.
    if (m_hwnd == 0 || m_destroying) return;
    m_destroying = true;
    const HWND hwnd = m_hwnd;
    HandleMessage(WM_DESTROY, 0, 0);
    m_host->DestroyNativeWindow(this);
    m_loop->RemoveWindow(hwnd);
    HandleMessage(WM_NCDESTROY, 0, 0);
    // Cleared only after WM_NCDESTROY, so both handlers can still read the handle.
    m_hwnd = 0;
    m_destroying = false;
    OnFinalMessage(hwnd);  // may delete this
}

void CWindowWnd::ShowWindow(bool show)
{
    if (m_hwnd == 0) return;
    m_host->Show(this, show);
    m_style = show ? (m_style | WS_VISIBLE) : (m_style & ~WS_VISIBLE);
}

bool CWindowWnd::IsWindowVisible() const
{
    return m_hwnd != 0 && m_host->IsVisible(this);
}

void CWindowWnd::CenterWindow()
{
    if (m_hwnd == 0) return;
    const RECT rect = GetWindowRect();
    const RECT area = m_host->GetWorkArea();
    // A 1400x800 window in a 1920x1080 area at (0, 0) goes to (260, 140).
    const int x = area.left + (area.Width() - rect.Width()) / 2;
    const int y = area.top + (area.Height() - rect.Height()) / 2;
    // A 2000 wide window would get x = -40; the clamp keeps its left edge at 0.
    MoveWindow(x < area.left ? area.left : x, y < area.top ? area.top : y, rect.Width(), rect.Height());
}

void CWindowWnd::MoveWindow(int x, int y, int width, int height)
{
    if (m_hwnd != 0) m_host->Move(this, RECT{x, y, x + width, y + height});
}

bool CWindowWnd::IsZoomed() const
{
    return m_hwnd != 0 && m_host->IsZoomed(this);
}

bool CWindowWnd::IsIconic() const
{
    return m_hwnd != 0 && m_host->IsIconic(this);
}

void CWindowWnd::SetWindowText(const std::string& title)
{
    m_title = title;
    if (m_hwnd != 0) m_host->SetTitle(this, title);
}

bool CWindowWnd::SetIcon(const std::string& path)
{
    return m_hwnd != 0 && m_host->SetIcon(this, path);
}

void CWindowWnd::SetAccelerators(const std::vector<AcceleratorUI>& keys)
{
    if (m_hwnd != 0) m_host->SetAccelerators(this, keys);
}

void CWindowWnd::Close()
{
    PostMessage(WM_CLOSE);
}

bool CWindowWnd::SetTimer(UINT_PTR id, unsigned periodMs)
{
    return m_hwnd != 0 && m_loop->SetTimer(m_hwnd, id, periodMs);
}

bool CWindowWnd::KillTimer(UINT_PTR id)
{
    return m_hwnd != 0 && m_loop->KillTimer(m_hwnd, id);
}

RECT CWindowWnd::GetWindowRect() const
{
    return m_hwnd != 0 ? m_host->GetWindowRect(this) : RECT{};
}

RECT CWindowWnd::GetClientRect() const
{
    const RECT rect = GetWindowRect();
    return RECT{0, 0, rect.Width(), rect.Height()};
}

void CWindowWnd::ScreenToClient(POINT& point) const
{
    // With the window at (260, 140), screen point (300, 200) becomes (40, 60).
    const RECT rect = GetWindowRect();
    point.x -= rect.left;
    point.y -= rect.top;
}

void CWindowWnd::ClientToScreen(POINT& point) const
{
    const RECT rect = GetWindowRect();
    point.x += rect.left;
    point.y += rect.top;
}

CControlUI* CWindowWnd::ControlAt(POINT client) const
{
    return m_hwnd != 0 ? m_host->ControlAt(this, client) : nullptr;
}

void CWindowWnd::AttachForm(CPaintManagerUI* form)
{
    if (m_hwnd != 0 && form) m_host->AttachForm(this, form);
}

bool CWindowWnd::PostMessage(UINT msg, WPARAM wParam, LPARAM lParam)
{
    return m_loop->Post(m_hwnd, msg, wParam, lParam);
}

bool CWindowWnd::PostMessage(UINT msg, WPARAM wParam, LPARAM lParam, CMessageLoop::Deleter deleter)
{
    return m_loop->Post(m_hwnd, msg, wParam, lParam, std::move(deleter));
}

LRESULT CWindowWnd::SendMessage(UINT msg, WPARAM wParam, LPARAM lParam)
{
    return m_loop->Send(m_hwnd, msg, wParam, lParam);
}
