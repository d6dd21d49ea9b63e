// The tool's own window messages and timers, handled by the main frame. The link's own
// messages (received bytes, UI states, hand-overs) come from link/LinkMessages.h.
#pragma once

#include "link/LinkMessages.h"
#include "ui/Window.h"

constexpr UINT UM_APPLY_LAYOUT = WM_USER + 1100;  // rule, DIO channel
constexpr UINT UM_LOG = WM_USER + 1101;           // owned text block, length
constexpr UINT UM_SAVE_FILE = WM_USER + 1104;
constexpr UINT UM_LOAD_FILE = WM_USER + 1105;
constexpr UINT UM_SHOW_HELP = WM_USER + 1106;
constexpr UINT UM_SWITCH_LANGUAGE = WM_USER + 1108;
// The open device went away (posted by the port's reader).
constexpr UINT UM_PORT_LOST = WM_USER + 1121;
// Serial ports came or went; posted by the port watch.
constexpr UINT UM_PORTS_CHANGED = WM_USER + 1130;
// A command job is over (posted on the worker's word): wParam = an owned JobResult*.
constexpr UINT UM_JOB_DONE = WM_USER + 1122;
// Like UM_LOG, for the bytes the device sent (the tool's own texts start on a line of their own).
constexpr UINT UM_LOG_ECHO = WM_USER + 1123;

constexpr unsigned TIMER_LOGIN_KEY = 101;
constexpr unsigned TIMER_HELP = 102;
constexpr unsigned TIMER_LOG = 103;         // the log pane's next update
constexpr unsigned TIMER_LOGIN_HINT = 104;  // a login still unanswered after a few seconds
constexpr unsigned TIMER_LOGIN_STEP = 105;  // the open's login: the wait of its current step

// UM_UI_STATE group: the login got no answer; "quit" may be pressed to end a setting mode that
// an earlier run left behind.
constexpr LPARAM UI_GROUP_LOGIN_UNANSWERED = 4;
