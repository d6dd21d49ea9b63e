# Every parameter control of the form: its title in both languages, its combobox items, the
# device value of each item, the check a written value must pass and the factory default.
# Item texts given as a plain string are device values and read the same in both languages;
# (English, Chinese) pairs are localized texts of an index-mapped list.
#
# No factory default contains "OK": the tool takes an AT+SHOW reply as complete as soon as it
# holds the start label and those two letters anywhere.

P = {}

# Each parameter's row of the parameter table: its page (tab index) and, in `at`, the label that
# introduces its line in the AT+SHOW reply and the command that writes it. A parameter without a
# command is read only; one without a label is derived from others.
PAGE = [0]


def page(tab):
    PAGE[0] = tab


def row(at):
    label, command = at
    return dict(tab=PAGE[0], label=label, command=command)


def combo(name, title, items, values, default, check="OneOf", bg36_values=(), at=("", "")):
    assert check != "OneOf" or len(items) == len(values), name
    assert check != "OneOf" or default in values, name
    assert not bg36_values or (len(bg36_values) == len(values) and default in bg36_values), name
    P[name] = dict(kind="Combobox", title=title, items=items, values=values,
                   default=default, check=check, bg36_values=list(bg36_values), **row(at))


def edit(name, title, check, default, maxlen=0, lo=0, hi=0, password=False, kind="Edit", at=("", "")):
    P[name] = dict(kind=kind, title=title, check=check, default=default, maxlen=maxlen,
                   lo=lo, hi=hi, password=password, **row(at))


def num(name, title, lo, hi, default, at=("", "")):
    edit(name, title, "Number", default, lo=lo, hi=hi, at=at)


def text(name, title, maxlen, default, password=False, at=("", "")):
    edit(name, title, "Text", default, maxlen=maxlen, password=password, at=at)


def phone(name, title, default="", at=("", "")):
    edit(name, title, "Phone", default, maxlen=20, at=at)


def host(name, title, default, at=("", "")):
    edit(name, title, "Host", default, maxlen=64, at=at)


def idx(n):
    return [str(i) for i in range(n)]


NO_YES = [("No", "否"), ("Yes", "是")]
OFF_ON = [("Disabled", "禁用"), ("Enabled", "启用")]
BAUDS = ["1200", "2400", "4800", "9600", "19200", "38400", "57600", "115200"]
SERMODES = ["8N1", "8E1", "8O1", "7E1", "7O1", "8N2", "7E2", "7O2"]
CENTERS = [("None", "不绑定"), ("Center 1", "中心1"), ("Center 2", "中心2"), ("Center 3", "中心3"),
           ("Center 4", "中心4"), ("Center 5", "中心5"), ("All centers", "全部中心")]
CENTER_VALUES = ["0", "1", "2", "4", "8", "16", "255"]
MAPPING = [("Center 1", "中心1"), ("Center 2", "中心2"), ("Center 3", "中心3"),
           ("Center 4", "中心4"), ("Center 5", "中心5"), ("All centers", "全部中心"),
           ("Not mapped", "不映射")]
# The work-mode texts: the language files' "DIO workmode" Text1..Text7 in the same order.
WORKMODES = [("Disabled", "禁用"), ("Digital input", "数字输入"), ("Digital output", "数字输出"),
             ("Center mapping", "中心映射"), ("I/O activation", "I/O激活触发"),
             ("Online control", "上线控制"), ("Analog input", "模拟输入")]
ASCII_HEX = [("ASCII", "ASCII"), ("Hexadecimal", "十六进制")]

# --- work mode page
page(0)
combo("Protocolmodel", ("Protocol model", "协议模式"), ["TRNS", "MODBUS", "HTTP"],
      ["CUST", "MODBUS", "HTTP"], "CUST", at=("\r\nProtocol model:", "At+PROMODE"))
edit("Modem'sID number", ("Modem ID", "设备ID"), "DigitString", "00000001", maxlen=11,
      at=("\r\nModem's ID number:", "AT+IDNT"))
phone("PhoneNO.", ("Phone No.", "SIM卡号"), "13800138000", at=("\r\nModem's Phone Number:", "AT+PHON"))
combo("DeviceModel", ("Device model", "设备模式"), [("Client", "客户端"), ("Server", "服务器")],
      ["CLI", "SVR"], "CLI", at=("\r\nDevice model:", "AT+DEVMODE"))
# The form fills this list itself by the radio module: UDP and COAP, or UDP and TCP on BG36.
combo("Transferprotocol", ("Transfer protocol", "传输协议"), ["UDP", "COAP"], ["UDP", "COAP"], "UDP",
      bg36_values=["UDP", "TCP"], at=("\r\nTransfer protocol:", "AT+TRNPRO"))
combo("RegistrationAndHeart", ("Register / heartbeat", "注册包与心跳"), OFF_ON, idx(2), "0",
      at=("\r\nRegistration and heart function:", "At+ENHRT"))
combo("RegisterIsHex", ("Packets in hex", "注册心跳为十六进制"), NO_YES, idx(2), "0",
      at=("\r\nRegister And Keep Online Info Is Hex:", "AT+HEXLOGIN"))
text("RegisterInfo", ("Register", "注册包"), 50, "REGISTER",
      at=("\r\nCustom Register Info:", "AT+CONNRGST"))
text("RegistrationReplyInfo", ("Register reply", "注册应答"), 50, "REGACK",
      at=("\r\nCustom Register reply Info:", "AT+CONNRGSTREP"))
text("HeartbeatPacket", ("Heartbeat", "心跳包"), 50, "HEART",
      at=("\r\nCustom Keep Online Info:", "AT+LINKRGST"))
text("HeartbeatPacketReplyInfo", ("Heartbeat reply", "心跳应答"), 50, "HEARTACK",
      at=("\r\nCustom Keep Onlinereply Info:", "AT+LINKRGSTREP"))
num("HeartbeatTime", ("Heartbeat time (s)", "心跳间隔(秒)"), 0, 65535, "60",
      at=("\r\nHeartbeat poll time seconds:", "AT+POLLTIME"))
num("ListenPort", ("Listen port", "监听端口"), 1, 65535, "5000", at=("\r\nListen on port:", "AT+LPORT"))
combo("Show Phone NO", ("Show phone No.", "显示来电号码"), NO_YES, idx(2), "0",
      at=("\r\nShow Phone NO:", "AT+PHONENOSHOW"))
combo("Encode Hex SMS", ("Hex SMS", "十六进制短信"), NO_YES, idx(2), "0",
      at=("\r\nEncode Hex SMS:", "AT+ENCODEHEXSMS"))
for i in range(1, 5):
    phone("sms Phone%d No" % i, ("SMS phone %d" % i, "短信号码%d" % i),
          at=("\r\nsms Phone%d No.:" % i, "AT+PHONE%d" % i))
combo("Deliver Recved Tcp Data Directly", ("Pass TCP data through", "TCP数据直接转发"),
      NO_YES, idx(2), "1", at=("\r\nDeliver Recved Tcp Data Directly:", "AT+STRAIGHT"))
combo("ActivateMethod", ("Activate method", "激活方式"),
      [("AUTO", "自动"), ("DATA", "串口激活"), ("DIO", "I/O激活"), ("ALARM", "定时激活")],
      ["AUTO", "DATA", "DIO", "ALARM"], "AUTO", at=("\r\nActivate Method:", "AT+ACTI"))
phone("ActivationPhoneNO.", ("Control phone No.", "控制电话号码"),
      at=("\r\nControl Phone No.:", "AT+CTRLNO"))
phone("SMSActivationNO.", ("SMS activation No.", "短信激活号码"),
      at=("\r\nSMS activation number:", "AT+ACTSMSNO"))
combo("ActivationInterface", ("Activation port", "激活串口"),
      [("Serial 1", "串口1"), ("Serial 2", "串口2"), ("RS485", "RS485")], ["1", "2", "3"], "1",
      at=("\r\nActivate the serial no:", "AT+ACTSERLNO"))
combo("DataFormat", ("Activation data format", "激活数据格式"), ASCII_HEX, idx(2), "0",
      at=("\r\nThe activation data format:", "AT+ACTDATAFMT"))
text("On-line data", ("On-line data", "上线数据"), 32, "ONLINE", password=True,
      at=("\r\nData Daemon PPP On Password:", "AT+DONPSWD"))
text("Offline data", ("Offline data", "下线数据"), 32, "OFFLINE", password=True,
      at=("\r\nData Daemon PPP Off Password:", "AT+DOFFPSWD"))
combo("IO activation methods", ("I/O activation method", "I/O激活方式"),
      [("I/O trigger", "I/O触发"), ("I/O control", "I/O控制")], idx(2), "0",
      at=("\r\nIO activation methods:", "AT+IOACTMTH"))
combo("I/O selection", ("Trigger channel", "触发通道"),
      ["DIO1", "DIO2", "DIO3", "DIO4", "DIO5"], [], "", check="Derived")
for i in (1, 2):
    combo("I/O%d Mode" % i, ("I/O%d mode" % i, "I/O%d模式" % i),
          [("Not used", "不使用"), ("I/O activation", "I/O激活触发"), ("Online control", "上线控制")],
          ["0", "4", "5"], "0", at=("\r\nDIO%d workmode:" % i, "AT+DIOWORKMODE%d" % i))
for i in (1, 2, 3):
    combo("I/O%d control" % i, ("I/O%d control" % i, "I/O%d控制" % i), MAPPING, idx(7), "6",
          at=("\r\nDIO%d and mapping center:" % i, "AT+DIOMAPC%d" % i))
text("Sms Daemon Password", ("SMS daemon password", "短信守护密码"), 16, "123456", password=True,
      at=("\r\nSms Daemon Password:", "AT+SMSDPSWD"))
num("ALARM Inact Time", ("Inactive time (s)", "下线时间(秒)"), 0, 86400, "60",
      at=("\r\nALARM Inact Time:", "AT+INACTTIME"))
num("ALARM Act Time", ("Active time (s)", "上线时间(秒)"), 0, 86400, "3600",
      at=("\r\nALARM Act Time:", "AT+ACTTIME"))
combo("Debug Level", ("Debug level", "调试级别"),
      [("Off", "关闭"), ("Errors", "错误"), ("Information", "信息"), ("All", "全部")], idx(4), "0",
      at=("\r\nDebug Level :", "AT+DEBUG"))
combo("Debugging  port", ("Debug output port", "调试输出口"),
      [("Serial 1", "串口1"), ("Serial 2", "串口2"), ("USB", "USB")], ["1", "2", "3"], "1",
      at=("\r\nDebugging information out port:", "AT+DEBUGPORT"))

# --- server page
page(1)
combo("ThePPPauthentication", ("Server count", "服务器数量"), idx(6), idx(6), "1",
      at=("\r\nTotal Servers:", "AT+SVRCNT"))
host("Server's Ip", ("Server address", "服务器地址"), "192.168.1.100", at=("\r\nServer's Ip:", "AT+IPAD"))
num("Server's Port", ("Port", "端口"), 1, 65535, "5000", at=("\r\nServer's Port:", "AT+PORT"))
host("Secondary Server's Ip", ("Backup address", "备用地址"), "192.168.1.101",
      at=("\r\nSecondary Server's Ip:", "AT+IPSEC"))
num("Secondary Server's Port", ("Port", "端口"), 1, 65535, "5001",
      at=("\r\nSecondary Server's Port:", "AT+PTSEC"))
for i in range(2, 6):
    # The device counts these servers from 1.
    host("Server%d's Ip" % i, ("Server %d address" % i, "服务器%d地址" % i), "192.168.1.%d" % (100 + i),
         at=("\r\nServer%d's Ip:" % (i - 1), "AT+IPAD%d" % (i - 1)))
    num("Server%d's Port" % i, ("Port", "端口"), 1, 65535, str(5000 + i),
        at=("\r\nServer%d's Port:" % (i - 1), "AT+PORT%d" % (i - 1)))
# Two waits after a failure: this one before the next link to a server, the wireless page's
# before the next PPP dial.
num("Wait Time Between Dial Failures", ("Reconnect wait (s)", "重连间隔(秒)"), 0, 3600, "30",
      at=("\r\nWait Time Between Dial Failures:", "AT+RDLWT"))
num("Link Fail Retry Times", ("Link retries", "连接重试次数"), 0, 255, "3",
      at=("\r\nLink Fail Retry Times:", "AT+RETRY"))
combo("Should Return To Main Server", ("Return to main server", "回切主服务器"), NO_YES, idx(2), "1",
      at=("\r\nShould Return To Main Server:", "AT+RETMAIN"))

# --- serial page
page(2)
combo("Serial Baudrate", ("Baud rate", "波特率"), BAUDS, BAUDS, "115200",
      at=("\r\nSerial Baudrate:", "AT+IPR"))
combo("Serial port commu mode", ("Data format", "数据格式"), SERMODES, SERMODES, "8N1",
      at=("\r\nSerial port commu mode:", "AT+SERMODE"))
combo("A serial port binding center", ("Binding center", "绑定中心"), CENTERS, CENTER_VALUES, "255",
      at=("\r\nA serial port binding center:", "AT+SERBINDCNT"))
combo("Serial 2 Baudrate", ("Baud rate", "波特率"), BAUDS, BAUDS, "9600",
      at=("\r\nSerial 2 Baudrate:", "AT+SETIPR2"))
combo("Serial 2 port commu mode", ("Data format", "数据格式"), SERMODES, SERMODES, "8N1",
      at=("\r\nSerial 2 port commu mode:", "AT+SERMODE2"))
combo("A serial 2 port binding center", ("Binding center", "绑定中心"), CENTERS, CENTER_VALUES, "1",
      at=("\r\nA serial 2 port binding center:", "AT+SERBINDCNT2"))

# --- wireless page
page(4)
edit("Center call number", ("Dial number", "拨号号码"), "Text", "*99***1#", maxlen=20,
      at=("\r\nCenter call number:", "AT+CENT"))
text("Access Point Name", ("APN", "接入点"), 32, "CMNET", at=("Access Point Name:", "AT+APN"))
text("User Id", ("User name", "用户名"), 32, "card",
      at=("\r\nPPP Authentication User Id:", "AT+USERNAME"))
text("Password", ("Password", "密码"), 32, "card", password=True,
      at=("\r\nPPP Authentication Password:", "AT+PASSWORD"))
combo("The PPP authentication", ("PPP authentication", "PPP认证"),
      ["PAP", "CHAP", "AUTO", "NONE"], ["PAP", "CHAP", "AUTO", "NONE"], "AUTO",
      at=("\r\nThe PPP authentication:", "AT+PAUTH"))
combo("net mode", ("Network mode", "网络模式"),
      [("Automatic", "自动"), ("GSM only", "仅GSM"), ("LTE Cat-M only", "仅LTE Cat-M"),
       ("NB-IoT only", "仅NB-IoT")], ["0", "4", "5", "6"], "0", at=("\r\nnet mode:", "AT+NETMODE"))
num("PPP Wait Time Between Dial Failures", ("PPP redial wait (s)", "PPP重拨间隔(秒)"), 0, 3600, "30",
      at=("\r\nPPP Wait Time Between Dial Failures:", "AT+PRDLWT"))
num("PPP Link Fail Retry Times", ("Dial retries", "拨号重试次数"), 0, 255, "3",
      at=("\r\nPPP Link Fail Retry Times:", "AT+PRETRY"))
edit("Dns Server's Ip", ("DNS server", "DNS服务器"), "IpAddress", "114.114.114.114",
      at=("\r\nDns Server's Ip:", "AT+DNSSVR"))
edit("Second Dns Server's Ip", ("Second DNS server", "备用DNS服务器"), "IpAddress", "8.8.8.8",
      at=("\r\nSecond Dns Server's Ip:", "AT+DNSSV2"))

# --- global page
page(5)
combo("LCP ECHO", ("LCP echo", "LCP回显检测"), OFF_ON, idx(2), "1",
      at=("\r\nLCP ECHO:", "AT+ECHOENABLE"))
num("Lcp echo interval", ("Interval (s)", "间隔(秒)"), 1, 3600, "30",
      at=("\r\nLcp echo interval:", "AT+ECHOINT"))
num("Lcp echo testing number", ("Tries", "检测次数"), 1, 255, "3",
      at=("\r\nLcp echo testing number:", "AT+ECHOTESTNUM"))
combo("EXFUN", ("ICMP check", "ICMP检测"), OFF_ON, ["0", "3"], "0", at=("\r\nEXFUN:", "AT+EXFUN"))
host("ICMP Ip", ("ICMP address", "ICMP地址"), "8.8.8.8", at=("\r\nICMP Ip:", "AT+ICMPIP"))
num("ICMP interval", ("Interval (s)", "间隔(秒)"), 1, 3600, "60",
      at=("\r\nICMP interval:", "AT+ICMPINT"))
num("ICMP testing number", ("Tries", "检测次数"), 1, 255, "3",
      at=("\r\nICMP testing number:", "AT+ICMPTESTNUM"))
phone("Sms Center", ("SMS center", "短信中心"), "+8613800100500", at=("\r\nSms Center :", "AT+SMSC"))
num("Send group package waiting for", ("Packet wait (ms)", "组包等待(毫秒)"), 0, 65535, "100",
      at=("\r\nSend group package waiting for:", "AT+SENDWAIT"))
num("Max Tcp Frame Len", ("Max TCP frame", "最大TCP帧长"), 1, 1460, "1024",
      at=("\r\nMax Tcp Frame Len:", "AT+TCPMTU"))
num("Resend wating", ("Resend wait (s)", "重发等待(秒)"), 0, 65535, "5",
      at=("\r\nResend wating:", "AT+RESWAIT"))
num("Maximum retransmission times", ("Max resends", "最大重发次数"), 0, 255, "3",
      at=("\r\nMaximum retransmission times:", "AT+MAXRESTIMES"))
combo("After a failed action", ("After a failure", "失败后动作"),
      [("Redial", "重新拨号"), ("Restart", "重启设备")], idx(2), "0",
      at=("\r\nAfter a failed action:", "AT+AFTFAIL"))
num("Waiting for the failure", ("Failure wait (s)", "失败等待(秒)"), 0, 65535, "60",
      at=("\r\nWaiting for the failure:", "AT+WAITFAILURE"))
num("NBBand", ("NB-IoT band", "NB-IoT频段"), 1, 65535, "8", at=("\r\nnb iot nband:", "AT+NBIOTNBAND"))

# --- device management (on the global page)
page(5)
combo("dtu is connect to dtu manage platform", ("Connect to platform", "连接管理平台"), NO_YES,
      idx(2), "0", at=("\r\ndtu is connect to dtu manage platform:", "AT+CONNTOMANA"))
edit("Dtu manage id", ("Management ID", "管理ID"), "DigitString", "00000001", maxlen=16,
      at=("\r\nDtu manage id:", "AT+MANAID"))
combo("Dtumanagetransferprotocol", ("Protocol", "传输协议"), ["TCP", "UDP"], ["TCP", "UDP"], "TCP",
      at=("\r\nDtu manage transfer protocol:", "AT+MANAPRO"))
host("dtu manage server's Ip", ("Platform address", "平台地址"), "192.168.1.200",
      at=("\r\ndtu manage server's Ip:", "AT+DTUMANAIP"))
num("dtu manage server's Port", ("Platform port", "平台端口"), 1, 65535, "9000",
      at=("\r\ndtu manage server's Port:", "AT+DTUMANAPORT"))
combo("DTU SMS configure fun", ("SMS configuration", "短信配置"), OFF_ON, idx(2), "0",
      at=("\r\nDTU SMS configure fun:", "AT+SMSCF"))
text("DTU SMS configure password", ("SMS password", "短信配置密码"), 16, "123456", password=True,
      at=("\r\nDTU SMS configure password:", "AT+SMSCPW"))
phone("DTU SMS administrator number", ("Administrator No.", "管理员号码"),
      at=("\r\nDTU SMS administrator number:", "AT+SMSADMNUM"))

# --- LoRa page
page(6)
num("LORA ID", ("LoRa ID", "LoRa地址"), 0, 65535, "1", at=("\r\nLORA ID:", "AT+LID"))
combo("LORA Rate", ("Air rate level", "空中速率等级"), [str(i + 1) for i in range(10)],
      [str(i + 1) for i in range(10)], "4", at=("\r\nLORA Rate:", "AT+RSPD"))
combo("LORA Mode", ("Transfer mode", "传输模式"), ["TRANS", "FIXED", "BROADCAST"],
      ["TRANS", "FIXED", "BROADCAST"], "TRANS", at=("\r\nLORA Mode:", "AT+MOD"))
num("LORA TAddr", ("Target address", "目标地址"), 0, 65535, "0", at=("\r\nLORA TAddr:", "AT+TADDR"))
num("LORA Power", ("Power (dBm)", "功率(dBm)"), 0, 30, "20", at=("\r\nLORA Power:", "AT+LPR"))
num("LORA freq", ("Frequency (MHz)", "频率(MHz)"), 137, 1020, "433", at=("\r\nLORA freq:", "AT+LFR"))

# --- ZigBee page
page(7)
combo("ZigBee_WorkMode", ("Work mode", "工作模式"),
      [("Broadcast", "广播"), ("Point to point", "点对点"), ("To coordinator", "发往协调器")], idx(3), "0",
      at=("\r\nZigBee_WorkMode :", "AT+ZTXTYPE"))
combo("ZigBee_RFchannel", ("RF channel", "信道"), [str(11 + i) for i in range(16)],
      [str(11 + i) for i in range(16)], "11", at=("\r\nZigBee_RFchannel :", "AT+CHA"))
edit("ZigBee_NetworkID", ("Network ID (hex)", "网络号(十六进制)"), "HexText", "1A2B", maxlen=4,
      at=("\r\nZigBee_NetworkID :", "AT+PID"))
edit("ZigBee_TransAddr", ("Target address (hex)", "目标地址(十六进制)"), "HexText", "0000", maxlen=4,
      at=("\r\nZigBee_TransAddr :", "AT+TAD"))
combo("ZigBee_Type", ("Node type", "节点类型"),
      [("Coordinator", "协调器"), ("Router", "路由器"), ("End device", "终端设备")], idx(3), "0",
      at=("\r\nZigBee_Type :", "AT+TYP"))

# --- GPS page
page(8)
host("GPS Server's Ip", ("GPS server", "GPS服务器"), "192.168.1.150",
      at=("\r\nGPS Server's Ip:", "AT+GPSAD"))
num("GPS Server's Port", ("Port", "端口"), 1, 65535, "6000",
      at=("\r\nGPS Server's Port:", "AT+GPSPORT"))
combo("GPS work mode", ("Work mode", "工作模式"),
      [("Off", "关闭"), ("To serial", "输出到串口"), ("To server", "上报服务器"), ("Both", "两者")],
      idx(4), "1", at=("\r\nGPS work mode:", "AT+GPSTMOD"))
edit("GPS euipment ID", ("Equipment ID", "设备ID"), "DigitString", "00000001", maxlen=16,
      at=("\r\nGPS euipment ID:", "AT+GPSID"))
num("GPS transmit interval", ("Interval (s)", "上报间隔(秒)"), 1, 3600, "10",
      at=("\r\nGPS transmit interval:", "AT+GPSINT"))
for s, d in (("GPRMC", "1"), ("GPVTG", "0"), ("GPGGA", "0"), ("GPGSA", "0"), ("GPGSV", "0"),
             ("GPGLL", "0")):
    combo("GPS " + s, ("$" + s, "$" + s), [("Off", "关"), ("On", "开")], idx(2), d,
          at=("\r\nGPS %s:" % s, "AT+F" + s[2:]))

# --- IO page
page(3)
for n in range(1, 6):
    combo("DIO%d workmode" % n, ("DIO%d work mode" % n, "DIO%d工作模式" % n), WORKMODES, idx(7), "0",
          at=("DIO%d workmode:" % n, "AT+DIOWORKMODE%d" % n))
    phone("DIO%d SMS number" % n, ("SMS number", "短信号码"), at=("DIO%d SMS number:" % n, "AT+DIOSMSNO%d" % n))
    text("DIO%d high level information" % n, ("High level text", "高电平信息"), 32, "DIO%d HIGH" % n,
         at=("DIO%d high level information:" % n, "AT+DIOHIGHINFO%d" % n))
    text("DIO%d low level information" % n, ("Low level text", "低电平信息"), 32, "DIO%d LOW" % n,
         at=("DIO%d low level information:" % n, "AT+DIOLOWINFO%d" % n))
    num("DIO%d upper threshold" % n, ("Upper threshold", "上限阈值"), 0, 4095, "3000",
        at=("DIO%d upper threshold:" % n, "AT+DIOADCUPTHR%d" % n))
    num("DIO%d lower threshold" % n, ("Lower threshold", "下限阈值"), 0, 4095, "1000",
        at=("DIO%d lower threshold:" % n, "AT+DIOADCLOWTHR%d" % n))
    combo("DIO%d and mapping center" % n, ("Mapping center", "映射中心"), MAPPING, idx(7), "6",
          at=("DIO%d and mapping center:" % n, "AT+DIOMAPC%d" % n))
    combo("DIO%d reported methods" % n, ("Report method", "上报方式"),
          [("On query", "查询上报"), ("Timed report", "定时上报"), ("On change", "变化上报")], idx(3), "0",
          at=("DIO%d reported methods:" % n, "AT+DIOREPMETHOD%d" % n))
    text("DIO%d query command" % n, ("Query command", "查询指令"), 32, "QUERY%d" % n,
         at=("DIO%d query command:" % n, "AT+DIOQUERYCMD%d" % n))
    num("DIO%d reported times" % n, ("Report interval (s)", "上报间隔(秒)"), 0, 65535, "60",
        at=("DIO%d reported times:" % n, "AT+DIOREPTIMES%d" % n))
    combo("The DIO%d data format" % n, ("Data format", "数据格式"), ASCII_HEX, idx(2), "0",
          at=("The DIO%d data format:" % n, "AT+DIODATAFMT%d" % n))
    combo("DIO%d protocol" % n, ("Protocol", "协议"), [("Modbus", "Modbus"), ("Custom", "自定义")],
          idx(2), "0", at=("DIO%d protocol:" % n, "AT+DIOPRO%d" % n))
    combo("DIO%d interface" % n, ("Interface", "接口"), ["COM1", "COM2", "GPRS", "SMS"],
          ["COM1", "COM2", "GPRS", "SMS"], "GPRS", at=("DIO%d interface:" % n, "AT+DIOINTFACE%d" % n))
    text("DIO%d output control result" % n, ("Control reply", "控制应答"), 32, "DONE",
         at=("DIO%d output control result:" % n, "AT+DIOOUTPUTRSP%d" % n))
num("Mobus address", ("Modbus address", "Modbus地址"), 1, 247, "1",
      at=("Mobus address:", "AT+MBADDRESS"))

# No page of its own: read from the reply, never written
page(0)
edit("Device Type", ("Device type", "设备型号"), "Text", "6350-L", maxlen=32, kind="Line",
      at=("\r\nDevice Type:", ""))

assert len(P) == 188, len(P)
assert sum(p["kind"] == "Edit" for p in P.values()) == 109
assert sum(p["kind"] == "Combobox" for p in P.values()) == 78
