// The layout rules by the number a UM_APPLY_LAYOUT carries. The numbers are the rules' own (a
// posted rule is only its number); numbers past RULE_LAST run only the closing step.
#pragma once

enum LayoutRule : int {
    RULE_WORK_MODE = 0,        // the work mode and device model rows, the transparent mode's pages
    RULE_ACTIVATION = 1,       // the activation rows by method
    RULE_DEBUG_PORT = 2,       // the debug port row
    RULE_SERVERS = 3,          // the server rows for the number of servers
    RULE_LCP_ECHO = 4,         // "LCP ECHO": its row and the PPP box
    RULE_EXFUN = 5,            // "EXFUN": its row and the ICMP box
    RULE_MANAGE_PLATFORM = 6,  // the management platform's row
    RULE_DIO1 = 7,             // a DIO channel's rows by its work mode
    RULE_DIO2 = 8,
    RULE_DIO3 = 9,
    RULE_IO_SELECTION = 10,  // the channel chosen in "I/O selection"
    RULE_IO1_CONTROL = 11,   // a channel mapped by "I/O<k> control"
    RULE_IO2_CONTROL = 12,
    RULE_IO3_CONTROL = 13,
    RULE_SMS = 14,                  // the SMS configuration row
    RULE_CLEAR_CHANNEL_TEXTS = 15,  // as RULE_DATA_FORMAT
    RULE_DATA_FORMAT = 16,          // a changed data format empties the channel's texts
    RULE_IO_PAGE = 17,              // the closing step only: the I/O page follows the I/O-model flag
    RULE_IO2_MODE = 18,             // "I/O2 Mode", then as RULE_IO1_MODE
    RULE_IO1_MODE = 19,             // "I/O1 Mode", then channel 4's rows
    RULE_DIO4 = 20,
    RULE_DIO5 = 21,
    RULE_LAST = RULE_DIO5,
};
