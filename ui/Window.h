// The window, its messages and the message loop, in the platform's terms. Standard C++ only.
#pragma once

#include <cstdint>
#include <functional>

using UINT = unsigned int;
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;

constexpr UINT WM_CREATE = 0x0001;
constexpr UINT WM_DESTROY = 0x0002;
constexpr UINT WM_CLOSE = 0x0010;
constexpr UINT WM_QUIT = 0x0012;
constexpr UINT WM_NCHITTEST = 0x0084;
constexpr UINT WM_TIMER = 0x0113;
constexpr UINT WM_SYSCOMMAND = 0x0112;
constexpr UINT WM_USER = 0x0400;

constexpr WPARAM SC_MINIMIZE = 0xF020;
constexpr WPARAM SC_MAXIMIZE = 0xF030;
constexpr WPARAM SC_CLOSE = 0xF060;
constexpr WPARAM SC_RESTORE = 0xF120;

constexpr LRESULT HTCLIENT = 1;
constexpr LRESULT HTCAPTION = 2;

constexpr unsigned CS_DBLCLKS = 0x0008;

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
