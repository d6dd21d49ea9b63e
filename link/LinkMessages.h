// The window messages the device link sends to its owner's main thread.
#pragma once

#include "ui/Window.h"

constexpr UINT UM_COMM_RXDATA = WM_USER + 10;  // bytes, count; sent by the port reader
constexpr UINT UM_SHOW_DONE = WM_USER + 1102;  // sent by the worker
constexpr UINT UM_UI_STATE = WM_USER + 1107;   // enable flag, state group
// Work the worker hands to the main thread and waits for (a sent message):
// wParam = a std::function<void()>* to run there.
constexpr UINT UM_RUN_ON_MAIN = WM_USER + 1120;

// Groups of UM_UI_STATE.
constexpr LPARAM UI_GROUP_LOGIN = 0;
constexpr LPARAM UI_GROUP_PORT = 1;
constexpr LPARAM UI_GROUP_BUSY = 2;
constexpr LPARAM UI_GROUP_PORT_OPENED = 3;
