// The window, its messages and the message loop, in the platform's terms. Standard C++ only.
#pragma once

#include <cstdint>
#include <functional>

using UINT = unsigned int;
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;
using UINT_PTR = std::uintptr_t;

constexpr UINT WM_CREATE = 0x0001;
constexpr UINT WM_DESTROY = 0x0002;
constexpr UINT WM_CLOSE = 0x0010;
constexpr UINT WM_QUIT = 0x0012;
constexpr UINT WM_NCHITTEST = 0x0084;
constexpr UINT WM_TIMER = 0x0113;
constexpr UINT WM_COMMAND = 0x0111;  // an accelerator's command in wParam
constexpr UINT WM_SYSCOMMAND = 0x0112;
constexpr UINT WM_USER = 0x0400;

constexpr WPARAM SC_MINIMIZE = 0xF020;
constexpr WPARAM SC_MAXIMIZE = 0xF030;
constexpr WPARAM SC_CLOSE = 0xF060;
constexpr WPARAM SC_RESTORE = 0xF120;

constexpr LRESULT HTCLIENT = 1;
constexpr LRESULT HTCAPTION = 2;

constexpr unsigned CS_DBLCLKS = 0x0008;

constexpr UINT WM_NCDESTROY = 0x0082;

// Window styles (the bits the frame reads and changes).
constexpr unsigned WS_MAXIMIZEBOX = 0x00010000;
constexpr unsigned WS_MINIMIZEBOX = 0x00020000;
constexpr unsigned WS_THICKFRAME = 0x00040000;
constexpr unsigned WS_SYSMENU = 0x00080000;
constexpr unsigned WS_CAPTION = 0x00C00000;
constexpr unsigned WS_OVERLAPPEDWINDOW = 0x00CF0000;
constexpr unsigned WS_CLIPCHILDREN = 0x02000000;
constexpr unsigned WS_CLIPSIBLINGS = 0x04000000;
constexpr unsigned WS_VISIBLE = 0x10000000;

// A window handle: an id that is never reused, so a message for a destroyed window can be told
// apart from one for a newer window. 0 is no window.
using HWND = std::uintptr_t;

struct POINT {
    int x = 0;
    int y = 0;
};

struct RECT {
    int left = 0, top = 0, right = 0, bottom = 0;
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
};

// A point packed into an LPARAM as the window system does: x in the low 16 bits, y in the high
// 16 bits, both signed.
constexpr LPARAM MakePointLParam(int x, int y)
{
    return static_cast<LPARAM>((static_cast<std::uint32_t>(static_cast<std::uint16_t>(y)) << 16) |
                               static_cast<std::uint16_t>(x));
}
constexpr int GetXLParam(LPARAM lp)
{
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(lp & 0xFFFF));
}
constexpr int GetYLParam(LPARAM lp)
{
    return static_cast<std::int16_t>(static_cast<std::uint16_t>((lp >> 16) & 0xFFFF));
}

// Where a thread can hand a message to the main thread.
class IMessageTarget {
public:
    virtual ~IMessageTarget() = default;
    // Queues the message and returns at once.
    virtual bool PostMessage(UINT msg, WPARAM wParam = 0, LPARAM lParam = 0) = 0;
    // From the main thread: calls the handler directly. From another thread: waits until the
    // main thread has handled it. Returns 0 at once once the loop has ended.
    virtual LRESULT SendMessage(UINT msg, WPARAM wParam = 0, LPARAM lParam = 0) = 0;
};
