/*
 * Stands in for a window system without a screen: each window is a record of its rectangles, title
 * and flags, which the calls change and the queries read back. CreateNativeWindow must come first;
 * for an unknown window the changes do nothing and the state queries give an empty rectangle,
 * false or null. The process-wide choice of host falls back to this one when no other is set.
 */
#include "ui/WindowHost.h"

#include <atomic>

bool CHeadlessWindowHost::CreateNativeWindow(CWindowWnd* wnd, CWindowWnd*, const std::string& title, unsigned style,
                                             const RECT& rect)
{
    State& state = m_windows[wnd];
    // A window created again starts from a fresh record, with no flags or icon left over from
    // before.
    state = State{};
    state.rect = rect;
    state.normalRect = rect;
    state.title = title;
    state.style = style;
    return true;
}

void CHeadlessWindowHost::DestroyNativeWindow(CWindowWnd* wnd)
{
    m_windows.erase(wnd);
}

void CHeadlessWindowHost::Show(CWindowWnd* wnd, bool show)
{
    auto it = m_windows.find(wnd);
    if (it != m_windows.end()) it->second.visible = show;
}

void CHeadlessWindowHost::Move(CWindowWnd* wnd, const RECT& rect)
{
    auto it = m_windows.find(wnd);
    if (it == m_windows.end()) return;
    it->second.rect = rect;
    // While maximised, a move leaves the normal rectangle alone, so Restore still has the one from
    // before.
    if (!it->second.zoomed) it->second.normalRect = rect;
}

void CHeadlessWindowHost::Maximize(CWindowWnd* wnd)
{
    auto it = m_windows.find(wnd);
    if (it == m_windows.end()) return;
    State& state = it->second;
    // Maximising twice must not save the work area as the normal rectangle. A window at
    // 0,0,800,600 keeps those numbers here while rect becomes the work area.
    if (!state.zoomed && !state.iconic) state.normalRect = state.rect;
    state.zoomed = true;
    state.iconic = false;
    state.visible = true;
    state.rect = m_workArea;
}

void CHeadlessWindowHost::Minimize(CWindowWnd* wnd)
{
    auto it = m_windows.find(wnd);
    // The zoomed flag and the rectangle stay as they are, which lets Restore bring a maximised
    // window back maximised.
    if (it != m_windows.end()) it->second.iconic = true;
}

void CHeadlessWindowHost::Restore(CWindowWnd* wnd)
{
    auto it = m_windows.find(wnd);
    if (it == m_windows.end()) return;
    State& state = it->second;
    state.visible = true;
    // From the task bar a window comes back as it was; a maximised one then becomes normal.
    if (state.iconic) {
        state.iconic = false;
    } else if (state.zoomed) {
        state.zoomed = false;
        state.rect = state.normalRect;
    }
}

void CHeadlessWindowHost::SetTitle(CWindowWnd* wnd, const std::string& title)
{
    auto it = m_windows.find(wnd);
    if (it != m_windows.end()) it->second.title = title;
}

bool CHeadlessWindowHost::SetIcon(CWindowWnd* wnd, const std::string& path)
{
    auto it = m_windows.find(wnd);
    if (it == m_windows.end()) return false;
    it->second.icon = path;
    return true;
}

void CHeadlessWindowHost::SetAccelerators(CWindowWnd* wnd, const std::vector<AcceleratorUI>& keys)
{
    auto it = m_windows.find(wnd);
    if (it != m_windows.end()) it->second.accelerators = keys;
}

RECT CHeadlessWindowHost::GetWindowRect(const CWindowWnd* wnd) const
{
    auto it = m_windows.find(wnd);
    return it == m_windows.end() ? RECT{} : it->second.rect;
}

RECT CHeadlessWindowHost::GetNormalRect(const CWindowWnd* wnd) const
{
    auto it = m_windows.find(wnd);
    return it == m_windows.end() ? RECT{} : it->second.normalRect;
}

bool CHeadlessWindowHost::IsVisible(const CWindowWnd* wnd) const
{
    auto it = m_windows.find(wnd);
    return it != m_windows.end() && it->second.visible;
}

bool CHeadlessWindowHost::IsZoomed(const CWindowWnd* wnd) const
{
    auto it = m_windows.find(wnd);
    // A minimised window that was maximised still has its zoomed flag set, but reports false until
    // it is restored.
    return it != m_windows.end() && it->second.zoomed && !it->second.iconic;
}

bool CHeadlessWindowHost::IsIconic(const CWindowWnd* wnd) const
{
    auto it = m_windows.find(wnd);
    return it != m_windows.end() && it->second.iconic;
}

CControlUI* CHeadlessWindowHost::ControlAt(const CWindowWnd* wnd, POINT client) const
{
    return m_controlAt ? m_controlAt(wnd, client) : nullptr;
}

const CHeadlessWindowHost::State* CHeadlessWindowHost::GetState(const CWindowWnd* wnd) const
{
    auto it = m_windows.find(wnd);
    // This points at the live record, so it must not be kept past DestroyNativeWindow.
    return it == m_windows.end() ? nullptr : &it->second;
}

namespace {
std::atomic<IWindowHost*> g_host{nullptr};
}

void SetWindowHost(IWindowHost* host)
{
    // The host is not owned: it must outlive its use here, and null brings the headless host back.
    g_host.store(host);
}

IWindowHost& GetWindowHost()
{
    static CHeadlessWindowHost headless;
    IWindowHost* host = g_host.load();
    return host ? *host : headless;
}
