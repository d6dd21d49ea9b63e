// The tool's own window messages and timers, handled by the main frame.
#pragma once

#include "ui/Window.h"

constexpr UINT UM_COMM_RXDATA = WM_USER + 10;        // bytes, count; sent by the port reader
constexpr UINT UM_APPLY_LAYOUT = WM_USER + 1100;     // rule, DIO channel
constexpr UINT UM_LOG = WM_USER + 1101;              // owned text block, length
constexpr UINT UM_SHOW_DONE = WM_USER + 1102;        // sent by the worker
constexpr UINT UM_SAVE_FILE = WM_USER + 1104;
constexpr UINT UM_LOAD_FILE = WM_USER + 1105;
constexpr UINT UM_SHOW_HELP = WM_USER + 1106;
constexpr UINT UM_UI_STATE = WM_USER + 1107;         // enable flag, state group
constexpr UINT UM_SWITCH_LANGUAGE = WM_USER + 1108;
// Work the worker hands to the main thread and waits for (a sent message):
// wParam = a std::function<void()>* to run there.
constexpr UINT UM_RUN_ON_MAIN = WM_USER + 1120;
// The open device went away (posted by the port's reader).
constexpr UINT UM_PORT_LOST = WM_USER + 1121;

// Groups of UM_UI_STATE.
constexpr LPARAM UI_GROUP_LOGIN = 0;
constexpr LPARAM UI_GROUP_PORT = 1;
constexpr LPARAM UI_GROUP_BUSY = 2;
constexpr LPARAM UI_GROUP_PORT_OPENED = 3;

constexpr unsigned TIMER_LOGIN_KEY = 101;
constexpr unsigned TIMER_HELP = 102;
