// Every row of the device, in the order of the form's pages. The order here has no effect:
// the table itself is ordered by control name.
#include "params/ParameterTable.h"

namespace {

// One line of the parameter list as plain literals. The members are pointers and an int so that
// the whole array can be constexpr, with no strings constructed until the table is built. The
// entries are brace lists without member names, so the order of the fields here is the order of
// the columns: swapping two of the text fields would still compile and quietly mix up, for
// example, labels and commands. A new parameter needs one more entry; the loop in
// BuildParameterTable picks it up without a count to adjust.
struct RowLiteral {
    // The page the row belongs to, numbered as the section comments of the list show: 0 work mode,
    // 1 server, 2 serial, 3 I/O, 4 wireless, 5 global, 6 LoRa, 7 ZigBee, 8 GPS. The sections do
    // not stand in that order, and page 5 has two of them, the DTU management rows being the
    // second; so take the number from the entry, not from its position. "Device Type" carries 0
    // although it has no control to fill.
    int tab;
    // "Edit", "Combobox" or "Line", compared as exact text elsewhere. The form fill sets controls
    // only for the first two, and the report of left-out settings considers only those, so a
    // misspelled kind compiles but makes its row drop out of both without a message. "Line" uses
    // just that for "Device Type", whose value is read from the reply and consulted by the fill
    // but never put into a control.
    const char* kind;
    // The key of the row in the table and the name under which the fill looks up its control, so
    // it must match the form letter by letter, oddities included: "Debugging  port" has two
    // blanks, and "GPS euipment ID" and "Modem'sID number" are spelled as here. The combobox rules
    // also go by this name. After a renaming, a row such as "LORA Mode" would no longer be
    // selected by its text but by the last rule, which takes the value as an item index.
    const char* name;
    // The text that stands before the value in the device's reply. It often differs from the name:
    // "Server2's Ip" is labelled "Server1's Ip:", and "ThePPPauthentication" reads "Total
    // Servers:", unlike "The PPP authentication" on the wireless page. The leading line break
    // matters where one label is the tail of another: "Server's Ip:" also ends "Secondary Server's
    // Ip:" and "GPS Server's Ip:". Blanks before the colon, as in "Debug Level :", belong to the
    // label. "I/O selection" has "" because no reply line stands for it.
    const char* label;
    // The AT command that sets the parameter, or "" for a row that is never written by itself. Two
    // rows may share a command: "I/O1 Mode" and "DIO1 workmode" both have AT+DIOWORKMODE1, and
    // "I/O1 control" to "I/O3 control" mirror the mapping centers of the first three channels.
    // Code that asks whether a setting is written therefore has to compare commands, as
    // LeftOutOfPlan does. The digit follows the label rather than the name: "Server2's Ip" goes
    // with AT+IPAD1, and the first server has no digit.
    const char* command;
};

// tab, kind, control name, reply label, command
// clang-format off
constexpr RowLiteral kRows[] = {
    // WorkModeTab
    {0, "Combobox", "Protocolmodel",                         "\r\nProtocol model:",                        "At+PROMODE"},
    {0, "Edit",     "Modem'sID number",                      "\r\nModem's ID number:",                     "AT+IDNT"},
    {0, "Edit",     "PhoneNO.",                              "\r\nModem's Phone Number:",                  "AT+PHON"},
    {0, "Combobox", "DeviceModel",                           "\r\nDevice model:",                          "AT+DEVMODE"},
    {0, "Combobox", "Transferprotocol",                      "\r\nTransfer protocol:",                     "AT+TRNPRO"},
    {0, "Combobox", "RegistrationAndHeart",                  "\r\nRegistration and heart function:",       "At+ENHRT"},
    {0, "Combobox", "RegisterIsHex",                         "\r\nRegister And Keep Online Info Is Hex:",  "AT+HEXLOGIN"},
    {0, "Edit",     "RegisterInfo",                          "\r\nCustom Register Info:",                  "AT+CONNRGST"},
    {0, "Edit",     "RegistrationReplyInfo",                 "\r\nCustom Register reply Info:",            "AT+CONNRGSTREP"},
    {0, "Edit",     "HeartbeatPacket",                       "\r\nCustom Keep Online Info:",               "AT+LINKRGST"},
    {0, "Edit",     "HeartbeatPacketReplyInfo",              "\r\nCustom Keep Onlinereply Info:",          "AT+LINKRGSTREP"},
    {0, "Edit",     "HeartbeatTime",                         "\r\nHeartbeat poll time seconds:",           "AT+POLLTIME"},
    {0, "Edit",     "ListenPort",                            "\r\nListen on port:",                        "AT+LPORT"},
    {0, "Combobox", "Show Phone NO",                         "\r\nShow Phone NO:",                         "AT+PHONENOSHOW"},
    {0, "Combobox", "Encode Hex SMS",                        "\r\nEncode Hex SMS:",                        "AT+ENCODEHEXSMS"},
    {0, "Edit",     "sms Phone1 No",                         "\r\nsms Phone1 No.:",                        "AT+PHONE1"},
    {0, "Edit",     "sms Phone2 No",                         "\r\nsms Phone2 No.:",                        "AT+PHONE2"},
    {0, "Edit",     "sms Phone3 No",                         "\r\nsms Phone3 No.:",                        "AT+PHONE3"},
    {0, "Edit",     "sms Phone4 No",                         "\r\nsms Phone4 No.:",                        "AT+PHONE4"},
    {0, "Combobox", "Deliver Recved Tcp Data Directly",      "\r\nDeliver Recved Tcp Data Directly:",      "AT+STRAIGHT"},
    {0, "Combobox", "ActivateMethod",                        "\r\nActivate Method:",                       "AT+ACTI"},
    {0, "Edit",     "ActivationPhoneNO.",                    "\r\nControl Phone No.:",                     "AT+CTRLNO"},
    {0, "Edit",     "SMSActivationNO.",                      "\r\nSMS activation number:",                 "AT+ACTSMSNO"},
    {0, "Combobox", "ActivationInterface",                   "\r\nActivate the serial no:",                "AT+ACTSERLNO"},
    {0, "Combobox", "DataFormat",                            "\r\nThe activation data format:",            "AT+ACTDATAFMT"},
    {0, "Edit",     "On-line data",                          "\r\nData Daemon PPP On Password:",           "AT+DONPSWD"},
    {0, "Edit",     "Offline data",                          "\r\nData Daemon PPP Off Password:",          "AT+DOFFPSWD"},
    {0, "Combobox", "IO activation methods",                 "\r\nIO activation methods:",                 "AT+IOACTMTH"},
    {0, "Combobox", "I/O selection",                         "",                                           ""},
    {0, "Combobox", "I/O1 Mode",                             "\r\nDIO1 workmode:",                         "AT+DIOWORKMODE1"},
    {0, "Combobox", "I/O2 Mode",                             "\r\nDIO2 workmode:",                         "AT+DIOWORKMODE2"},
    {0, "Combobox", "I/O1 control",                          "\r\nDIO1 and mapping center:",               "AT+DIOMAPC1"},
    {0, "Combobox", "I/O2 control",                          "\r\nDIO2 and mapping center:",               "AT+DIOMAPC2"},
    {0, "Combobox", "I/O3 control",                          "\r\nDIO3 and mapping center:",               "AT+DIOMAPC3"},
    {0, "Edit",     "Sms Daemon Password",                   "\r\nSms Daemon Password:",                   "AT+SMSDPSWD"},
    {0, "Edit",     "ALARM Inact Time",                      "\r\nALARM Inact Time:",                      "AT+INACTTIME"},
    {0, "Edit",     "ALARM Act Time",                        "\r\nALARM Act Time:",                        "AT+ACTTIME"},
    {0, "Combobox", "Debug Level",                           "\r\nDebug Level :",                          "AT+DEBUG"},
    {0, "Combobox", "Debugging  port",                       "\r\nDebugging information out port:",        "AT+DEBUGPORT"},

    // ServerTab
    {1, "Combobox", "ThePPPauthentication",                  "\r\nTotal Servers:",                         "AT+SVRCNT"},
    {1, "Edit",     "Server's Ip",                           "\r\nServer's Ip:",                           "AT+IPAD"},
    {1, "Edit",     "Server's Port",                         "\r\nServer's Port:",                         "AT+PORT"},
    {1, "Edit",     "Secondary Server's Ip",                 "\r\nSecondary Server's Ip:",                 "AT+IPSEC"},
    {1, "Edit",     "Secondary Server's Port",               "\r\nSecondary Server's Port:",               "AT+PTSEC"},
    {1, "Edit",     "Server2's Ip",                          "\r\nServer1's Ip:",                          "AT+IPAD1"},
    {1, "Edit",     "Server2's Port",                        "\r\nServer1's Port:",                        "AT+PORT1"},
    {1, "Edit",     "Server3's Ip",                          "\r\nServer2's Ip:",                          "AT+IPAD2"},
    {1, "Edit",     "Server3's Port",                        "\r\nServer2's Port:",                        "AT+PORT2"},
    {1, "Edit",     "Server4's Ip",                          "\r\nServer3's Ip:",                          "AT+IPAD3"},
    {1, "Edit",     "Server4's Port",                        "\r\nServer3's Port:",                        "AT+PORT3"},
    {1, "Edit",     "Server5's Ip",                          "\r\nServer4's Ip:",                          "AT+IPAD4"},
    {1, "Edit",     "Server5's Port",                        "\r\nServer4's Port:",                        "AT+PORT4"},
    {1, "Edit",     "Wait Time Between Dial Failures",       "\r\nWait Time Between Dial Failures:",       "AT+RDLWT"},
    {1, "Edit",     "Link Fail Retry Times",                 "\r\nLink Fail Retry Times:",                 "AT+RETRY"},
    {1, "Combobox", "Should Return To Main Server",          "\r\nShould Return To Main Server:",          "AT+RETMAIN"},

    // SerialTab
    {2, "Combobox", "Serial Baudrate",                       "\r\nSerial Baudrate:",                       "AT+IPR"},
    {2, "Combobox", "Serial port commu mode",                "\r\nSerial port commu mode:",                "AT+SERMODE"},
    {2, "Combobox", "A serial port binding center",          "\r\nA serial port binding center:",          "AT+SERBINDCNT"},
    {2, "Combobox", "Serial 2 Baudrate",                     "\r\nSerial 2 Baudrate:",                     "AT+SETIPR2"},
    {2, "Combobox", "Serial 2 port commu mode",              "\r\nSerial 2 port commu mode:",              "AT+SERMODE2"},
    {2, "Combobox", "A serial 2 port binding center",        "\r\nA serial 2 port binding center:",        "AT+SERBINDCNT2"},

    // WirelessTab
    {4, "Edit",     "Center call number",                    "\r\nCenter call number:",                    "AT+CENT"},
    {4, "Edit",     "Access Point Name",                     "Access Point Name:",                         "AT+APN"},
    {4, "Edit",     "User Id",                               "\r\nPPP Authentication User Id:",            "AT+USERNAME"},
    {4, "Edit",     "Password",                              "\r\nPPP Authentication Password:",           "AT+PASSWORD"},
    {4, "Combobox", "The PPP authentication",                "\r\nThe PPP authentication:",                "AT+PAUTH"},
    {4, "Combobox", "net mode",                              "\r\nnet mode:",                              "AT+NETMODE"},
    {4, "Edit",     "PPP Wait Time Between Dial Failures",   "\r\nPPP Wait Time Between Dial Failures:",   "AT+PRDLWT"},
    {4, "Edit",     "PPP Link Fail Retry Times",             "\r\nPPP Link Fail Retry Times:",             "AT+PRETRY"},
    {4, "Edit",     "Dns Server's Ip",                       "\r\nDns Server's Ip:",                       "AT+DNSSVR"},
    {4, "Edit",     "Second Dns Server's Ip",                "\r\nSecond Dns Server's Ip:",                "AT+DNSSV2"},

    // GlobalTab
    {5, "Combobox", "LCP ECHO",                              "\r\nLCP ECHO:",                              "AT+ECHOENABLE"},
    {5, "Edit",     "Lcp echo interval",                     "\r\nLcp echo interval:",                     "AT+ECHOINT"},
    {5, "Edit",     "Lcp echo testing number",               "\r\nLcp echo testing number:",               "AT+ECHOTESTNUM"},
    {5, "Combobox", "EXFUN",                                 "\r\nEXFUN:",                                 "AT+EXFUN"},
    {5, "Edit",     "ICMP Ip",                               "\r\nICMP Ip:",                               "AT+ICMPIP"},
    {5, "Edit",     "ICMP interval",                         "\r\nICMP interval:",                         "AT+ICMPINT"},
    {5, "Edit",     "ICMP testing number",                   "\r\nICMP testing number:",                   "AT+ICMPTESTNUM"},
    {5, "Edit",     "Sms Center",                            "\r\nSms Center :",                           "AT+SMSC"},
    {5, "Edit",     "Send group package waiting for",        "\r\nSend group package waiting for:",        "AT+SENDWAIT"},
    {5, "Edit",     "Max Tcp Frame Len",                     "\r\nMax Tcp Frame Len:",                     "AT+TCPMTU"},
    {5, "Edit",     "Resend wating",                         "\r\nResend wating:",                         "AT+RESWAIT"},
    {5, "Edit",     "Maximum retransmission times",          "\r\nMaximum retransmission times:",          "AT+MAXRESTIMES"},
    {5, "Combobox", "After a failed action",                 "\r\nAfter a failed action:",                 "AT+AFTFAIL"},
    {5, "Edit",     "Waiting for the failure",               "\r\nWaiting for the failure:",               "AT+WAITFAILURE"},
    {5, "Edit",     "NBBand",                                "\r\nnb iot nband:",                          "AT+NBIOTNBAND"},

    // LoraTab
    {6, "Edit",     "LORA ID",                               "\r\nLORA ID:",                               "AT+LID"},
    {6, "Combobox", "LORA Rate",                             "\r\nLORA Rate:",                             "AT+RSPD"},
    {6, "Combobox", "LORA Mode",                             "\r\nLORA Mode:",                             "AT+MOD"},
    {6, "Edit",     "LORA TAddr",                            "\r\nLORA TAddr:",                            "AT+TADDR"},
    {6, "Edit",     "LORA Power",                            "\r\nLORA Power:",                            "AT+LPR"},
    {6, "Edit",     "LORA freq",                             "\r\nLORA freq:",                             "AT+LFR"},

    // ZigbeeTab
    {7, "Combobox", "ZigBee_WorkMode",                       "\r\nZigBee_WorkMode :",                      "AT+ZTXTYPE"},
    {7, "Combobox", "ZigBee_RFchannel",                      "\r\nZigBee_RFchannel :",                     "AT+CHA"},
    {7, "Edit",     "ZigBee_NetworkID",                      "\r\nZigBee_NetworkID :",                     "AT+PID"},
    {7, "Edit",     "ZigBee_TransAddr",                      "\r\nZigBee_TransAddr :",                     "AT+TAD"},
    {7, "Combobox", "ZigBee_Type",                           "\r\nZigBee_Type :",                          "AT+TYP"},

    // GPSTab
    {8, "Edit",     "GPS Server's Ip",                       "\r\nGPS Server's Ip:",                       "AT+GPSAD"},
    {8, "Edit",     "GPS Server's Port",                     "\r\nGPS Server's Port:",                     "AT+GPSPORT"},
    {8, "Combobox", "GPS work mode",                         "\r\nGPS work mode:",                         "AT+GPSTMOD"},
    {8, "Edit",     "GPS euipment ID",                       "\r\nGPS euipment ID:",                       "AT+GPSID"},
    {8, "Edit",     "GPS transmit interval",                 "\r\nGPS transmit interval:",                 "AT+GPSINT"},
    {8, "Combobox", "GPS GPRMC",                             "\r\nGPS GPRMC:",                             "AT+FRMC"},
    {8, "Combobox", "GPS GPVTG",                             "\r\nGPS GPVTG:",                             "AT+FVTG"},
    {8, "Combobox", "GPS GPGGA",                             "\r\nGPS GPGGA:",                             "AT+FGGA"},
    {8, "Combobox", "GPS GPGSA",                             "\r\nGPS GPGSA:",                             "AT+FGSA"},
    {8, "Combobox", "GPS GPGSV",                             "\r\nGPS GPGSV:",                             "AT+FGSV"},
    {8, "Combobox", "GPS GPGLL",                             "\r\nGPS GPGLL:",                             "AT+FGLL"},

    // DTU management (GlobalTab): their group sits on the global page
    {5, "Combobox", "dtu is connect to dtu manage platform", "\r\ndtu is connect to dtu manage platform:", "AT+CONNTOMANA"},
    {5, "Edit",     "Dtu manage id",                         "\r\nDtu manage id:",                         "AT+MANAID"},
    {5, "Combobox", "Dtumanagetransferprotocol",             "\r\nDtu manage transfer protocol:",          "AT+MANAPRO"},
    {5, "Edit",     "dtu manage server's Ip",                "\r\ndtu manage server's Ip:",                "AT+DTUMANAIP"},
    {5, "Edit",     "dtu manage server's Port",              "\r\ndtu manage server's Port:",              "AT+DTUMANAPORT"},
    {5, "Combobox", "DTU SMS configure fun",                 "\r\nDTU SMS configure fun:",                 "AT+SMSCF"},
    {5, "Edit",     "DTU SMS configure password",            "\r\nDTU SMS configure password:",            "AT+SMSCPW"},
    {5, "Edit",     "DTU SMS administrator number",          "\r\nDTU SMS administrator number:",          "AT+SMSADMNUM"},

    // IOTab: five DIO channels, then the Modbus address

    // channel 1
    {3, "Combobox", "DIO1 workmode",                         "DIO1 workmode:",                             "AT+DIOWORKMODE1"},
    {3, "Edit",     "DIO1 SMS number",                       "DIO1 SMS number:",                           "AT+DIOSMSNO1"},
    {3, "Edit",     "DIO1 high level information",           "DIO1 high level information:",               "AT+DIOHIGHINFO1"},
    {3, "Edit",     "DIO1 low level information",            "DIO1 low level information:",                "AT+DIOLOWINFO1"},
    {3, "Edit",     "DIO1 upper threshold",                  "DIO1 upper threshold:",                      "AT+DIOADCUPTHR1"},
    {3, "Edit",     "DIO1 lower threshold",                  "DIO1 lower threshold:",                      "AT+DIOADCLOWTHR1"},
    {3, "Combobox", "DIO1 and mapping center",               "DIO1 and mapping center:",                   "AT+DIOMAPC1"},
    {3, "Combobox", "DIO1 reported methods",                 "DIO1 reported methods:",                     "AT+DIOREPMETHOD1"},
    {3, "Edit",     "DIO1 query command",                    "DIO1 query command:",                        "AT+DIOQUERYCMD1"},
    {3, "Edit",     "DIO1 reported times",                   "DIO1 reported times:",                       "AT+DIOREPTIMES1"},
    {3, "Combobox", "The DIO1 data format",                  "The DIO1 data format:",                      "AT+DIODATAFMT1"},
    {3, "Combobox", "DIO1 protocol",                         "DIO1 protocol:",                             "AT+DIOPRO1"},
    {3, "Combobox", "DIO1 interface",                        "DIO1 interface:",                            "AT+DIOINTFACE1"},
    {3, "Edit",     "DIO1 output control result",            "DIO1 output control result:",                "AT+DIOOUTPUTRSP1"},

    // channel 2
    {3, "Combobox", "DIO2 workmode",                         "DIO2 workmode:",                             "AT+DIOWORKMODE2"},
    {3, "Edit",     "DIO2 SMS number",                       "DIO2 SMS number:",                           "AT+DIOSMSNO2"},
    {3, "Edit",     "DIO2 high level information",           "DIO2 high level information:",               "AT+DIOHIGHINFO2"},
    {3, "Edit",     "DIO2 low level information",            "DIO2 low level information:",                "AT+DIOLOWINFO2"},
    {3, "Edit",     "DIO2 upper threshold",                  "DIO2 upper threshold:",                      "AT+DIOADCUPTHR2"},
    {3, "Edit",     "DIO2 lower threshold",                  "DIO2 lower threshold:",                      "AT+DIOADCLOWTHR2"},
    {3, "Combobox", "DIO2 and mapping center",               "DIO2 and mapping center:",                   "AT+DIOMAPC2"},
    {3, "Combobox", "DIO2 reported methods",                 "DIO2 reported methods:",                     "AT+DIOREPMETHOD2"},
    {3, "Edit",     "DIO2 query command",                    "DIO2 query command:",                        "AT+DIOQUERYCMD2"},
    {3, "Edit",     "DIO2 reported times",                   "DIO2 reported times:",                       "AT+DIOREPTIMES2"},
    {3, "Combobox", "The DIO2 data format",                  "The DIO2 data format:",                      "AT+DIODATAFMT2"},
    {3, "Combobox", "DIO2 protocol",                         "DIO2 protocol:",                             "AT+DIOPRO2"},
    {3, "Combobox", "DIO2 interface",                        "DIO2 interface:",                            "AT+DIOINTFACE2"},
    {3, "Edit",     "DIO2 output control result",            "DIO2 output control result:",                "AT+DIOOUTPUTRSP2"},

    // channel 3
    {3, "Combobox", "DIO3 workmode",                         "DIO3 workmode:",                             "AT+DIOWORKMODE3"},
    {3, "Edit",     "DIO3 SMS number",                       "DIO3 SMS number:",                           "AT+DIOSMSNO3"},
    {3, "Edit",     "DIO3 high level information",           "DIO3 high level information:",               "AT+DIOHIGHINFO3"},
    {3, "Edit",     "DIO3 low level information",            "DIO3 low level information:",                "AT+DIOLOWINFO3"},
    {3, "Edit",     "DIO3 upper threshold",                  "DIO3 upper threshold:",                      "AT+DIOADCUPTHR3"},
    {3, "Edit",     "DIO3 lower threshold",                  "DIO3 lower threshold:",                      "AT+DIOADCLOWTHR3"},
    {3, "Combobox", "DIO3 and mapping center",               "DIO3 and mapping center:",                   "AT+DIOMAPC3"},
    {3, "Combobox", "DIO3 reported methods",                 "DIO3 reported methods:",                     "AT+DIOREPMETHOD3"},
    {3, "Edit",     "DIO3 query command",                    "DIO3 query command:",                        "AT+DIOQUERYCMD3"},
    {3, "Edit",     "DIO3 reported times",                   "DIO3 reported times:",                       "AT+DIOREPTIMES3"},
    {3, "Combobox", "The DIO3 data format",                  "The DIO3 data format:",                      "AT+DIODATAFMT3"},
    {3, "Combobox", "DIO3 protocol",                         "DIO3 protocol:",                             "AT+DIOPRO3"},
    {3, "Combobox", "DIO3 interface",                        "DIO3 interface:",                            "AT+DIOINTFACE3"},
    {3, "Edit",     "DIO3 output control result",            "DIO3 output control result:",                "AT+DIOOUTPUTRSP3"},

    // channel 4
    {3, "Combobox", "DIO4 workmode",                         "DIO4 workmode:",                             "AT+DIOWORKMODE4"},
    {3, "Edit",     "DIO4 SMS number",                       "DIO4 SMS number:",                           "AT+DIOSMSNO4"},
    {3, "Edit",     "DIO4 high level information",           "DIO4 high level information:",               "AT+DIOHIGHINFO4"},
    {3, "Edit",     "DIO4 low level information",            "DIO4 low level information:",                "AT+DIOLOWINFO4"},
    {3, "Edit",     "DIO4 upper threshold",                  "DIO4 upper threshold:",                      "AT+DIOADCUPTHR4"},
    {3, "Edit",     "DIO4 lower threshold",                  "DIO4 lower threshold:",                      "AT+DIOADCLOWTHR4"},
    {3, "Combobox", "DIO4 and mapping center",               "DIO4 and mapping center:",                   "AT+DIOMAPC4"},
    {3, "Combobox", "DIO4 reported methods",                 "DIO4 reported methods:",                     "AT+DIOREPMETHOD4"},
    {3, "Edit",     "DIO4 query command",                    "DIO4 query command:",                        "AT+DIOQUERYCMD4"},
    {3, "Edit",     "DIO4 reported times",                   "DIO4 reported times:",                       "AT+DIOREPTIMES4"},
    {3, "Combobox", "The DIO4 data format",                  "The DIO4 data format:",                      "AT+DIODATAFMT4"},
    {3, "Combobox", "DIO4 protocol",                         "DIO4 protocol:",                             "AT+DIOPRO4"},
    {3, "Combobox", "DIO4 interface",                        "DIO4 interface:",                            "AT+DIOINTFACE4"},
    {3, "Edit",     "DIO4 output control result",            "DIO4 output control result:",                "AT+DIOOUTPUTRSP4"},

    // channel 5
    {3, "Combobox", "DIO5 workmode",                         "DIO5 workmode:",                             "AT+DIOWORKMODE5"},
    {3, "Edit",     "DIO5 SMS number",                       "DIO5 SMS number:",                           "AT+DIOSMSNO5"},
    {3, "Edit",     "DIO5 high level information",           "DIO5 high level information:",               "AT+DIOHIGHINFO5"},
    {3, "Edit",     "DIO5 low level information",            "DIO5 low level information:",                "AT+DIOLOWINFO5"},
    {3, "Edit",     "DIO5 upper threshold",                  "DIO5 upper threshold:",                      "AT+DIOADCUPTHR5"},
    {3, "Edit",     "DIO5 lower threshold",                  "DIO5 lower threshold:",                      "AT+DIOADCLOWTHR5"},
    {3, "Combobox", "DIO5 and mapping center",               "DIO5 and mapping center:",                   "AT+DIOMAPC5"},
    {3, "Combobox", "DIO5 reported methods",                 "DIO5 reported methods:",                     "AT+DIOREPMETHOD5"},
    {3, "Edit",     "DIO5 query command",                    "DIO5 query command:",                        "AT+DIOQUERYCMD5"},
    {3, "Edit",     "DIO5 reported times",                   "DIO5 reported times:",                       "AT+DIOREPTIMES5"},
    {3, "Combobox", "The DIO5 data format",                  "The DIO5 data format:",                      "AT+DIODATAFMT5"},
    {3, "Combobox", "DIO5 protocol",                         "DIO5 protocol:",                             "AT+DIOPRO5"},
    {3, "Combobox", "DIO5 interface",                        "DIO5 interface:",                            "AT+DIOINTFACE5"},
    {3, "Edit",     "DIO5 output control result",            "DIO5 output control result:",                "AT+DIOOUTPUTRSP5"},
    {3, "Edit",     "Mobus address",                         "Mobus address:",                             "AT+MBADDRESS"},

    // No page of its own: read from the reply, never written
    {0, "Line",     "Device Type",                           "\r\nDevice Type:",                           ""},
};
// clang-format on

}  // namespace

// Creates the rows from the list above, giving each its page, kind, name, label and command but no
// value; values come from a later parse. It has to run before a reply or a file is read into the
// table, as ReadLoadedFile does with its fresh table, because the labels to look for come from
// these rows. The device's table and a file's table built this way hold the same names, which is
// what lets WithFileValues and LeftOutOfPlan match their rows by name.
void CParameterTable::BuildParameterTable()
{
    // The arguments follow the field order of RowLiteral. A row without a label or command passes
    // "" and not a null pointer, so the tests for an empty command elsewhere work on an ordinary
    // empty string.
    for (const RowLiteral& r : kRows) AddParameter(r.tab, r.kind, r.name, r.label, r.command);
}
