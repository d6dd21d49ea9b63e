# Every parameter control of the form: its title in both languages, its combobox items, the
# device value of each item, the check a written value must pass and the factory default.
# Item texts given as a plain string are device values and read the same in both languages;
# (English, Chinese) pairs are localized texts of an index-mapped list.
#
# No factory default contains "OK": the tool takes an AT+SHOW reply as complete as soon as it
# holds the start label and those two letters anywhere.

P = {}


def combo(name, title, items, values, default, check="OneOf", bg36_values=()):
    assert check != "OneOf" or len(items) == len(values), name
    assert check != "OneOf" or default in values, name
    assert not bg36_values or (len(bg36_values) == len(values) and default in bg36_values), name
    P[name] = dict(kind="Combobox", title=title, items=items, values=values,
                   default=default, check=check, bg36_values=list(bg36_values))


def edit(name, title, check, default, maxlen=0, lo=0, hi=0, password=False, kind="Edit"):
    P[name] = dict(kind=kind, title=title, check=check, default=default, maxlen=maxlen,
                   lo=lo, hi=hi, password=password)


def num(name, title, lo, hi, default):
    edit(name, title, "Number", default, lo=lo, hi=hi)


def text(name, title, maxlen, default, password=False):
    edit(name, title, "Text", default, maxlen=maxlen, password=password)


def phone(name, title, default=""):
    edit(name, title, "Phone", default, maxlen=20)


def host(name, title, default):
    edit(name, title, "Host", default, maxlen=64)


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
combo("Protocolmodel", ("Protocol model", "协议模式"), ["TRNS", "MODBUS", "HTTP"],
      ["CUST", "MODBUS", "HTTP"], "CUST")
edit("Modem'sID number", ("Modem ID", "设备ID"), "DigitString", "00000001", maxlen=11)
phone("PhoneNO.", ("Phone No.", "SIM卡号"), "13800138000")
combo("DeviceModel", ("Device model", "设备模式"), [("Client", "客户端"), ("Server", "服务器")],
      ["CLI", "SVR"], "CLI")
# The form fills this list itself by the radio module: UDP and COAP, or UDP and TCP on BG36.
combo("Transferprotocol", ("Transfer protocol", "传输协议"), ["UDP", "COAP"], ["UDP", "COAP"], "UDP",
      bg36_values=["UDP", "TCP"])
combo("RegistrationAndHeart", ("Register / heartbeat", "注册包与心跳"), OFF_ON, idx(2), "0")
combo("RegisterIsHex", ("Packets in hex", "注册心跳为十六进制"), NO_YES, idx(2), "0")
text("RegisterInfo", ("Register", "注册包"), 50, "REGISTER")
text("RegistrationReplyInfo", ("Register reply", "注册应答"), 50, "REGACK")
text("HeartbeatPacket", ("Heartbeat", "心跳包"), 50, "HEART")
text("HeartbeatPacketReplyInfo", ("Heartbeat reply", "心跳应答"), 50, "HEARTACK")
num("HeartbeatTime", ("Heartbeat time (s)", "心跳间隔(秒)"), 0, 65535, "60")
num("ListenPort", ("Listen port", "监听端口"), 1, 65535, "5000")
combo("Show Phone NO", ("Show phone No.", "显示来电号码"), NO_YES, idx(2), "0")
combo("Encode Hex SMS", ("Hex SMS", "十六进制短信"), NO_YES, idx(2), "0")
for i in range(1, 5):
    phone("sms Phone%d No" % i, ("SMS phone %d" % i, "短信号码%d" % i))
combo("Deliver Recved Tcp Data Directly", ("Pass TCP data through", "TCP数据直接转发"),
      NO_YES, idx(2), "1")
combo("ActivateMethod", ("Activate method", "激活方式"),
      [("AUTO", "自动"), ("DATA", "串口激活"), ("DIO", "I/O激活"), ("ALARM", "定时激活")],
      ["AUTO", "DATA", "DIO", "ALARM"], "AUTO")
phone("ActivationPhoneNO.", ("Control phone No.", "控制电话号码"))
phone("SMSActivationNO.", ("SMS activation No.", "短信激活号码"))
combo("ActivationInterface", ("Activation port", "激活串口"),
      [("Serial 1", "串口1"), ("Serial 2", "串口2"), ("RS485", "RS485")], ["1", "2", "3"], "1")
combo("DataFormat", ("Activation data format", "激活数据格式"), ASCII_HEX, idx(2), "0")
text("On-line data", ("On-line data", "上线数据"), 32, "ONLINE", password=True)
text("Offline data", ("Offline data", "下线数据"), 32, "OFFLINE", password=True)
combo("IO activation methods", ("I/O activation method", "I/O激活方式"),
      [("I/O trigger", "I/O触发"), ("I/O control", "I/O控制")], idx(2), "0")
combo("I/O selection", ("Trigger channel", "触发通道"),
      ["DIO1", "DIO2", "DIO3", "DIO4", "DIO5"], [], "", check="Derived")
for i in (1, 2):
    combo("I/O%d Mode" % i, ("I/O%d mode" % i, "I/O%d模式" % i),
          [("Not used", "不使用"), ("I/O activation", "I/O激活触发"), ("Online control", "上线控制")],
          ["0", "4", "5"], "0")
for i in (1, 2, 3):
    combo("I/O%d control" % i, ("I/O%d control" % i, "I/O%d控制" % i), MAPPING, idx(7), "6")
text("Sms Daemon Password", ("SMS daemon password", "短信守护密码"), 16, "123456", password=True)
num("ALARM Inact Time", ("Inactive time (s)", "下线时间(秒)"), 0, 86400, "60")
num("ALARM Act Time", ("Active time (s)", "上线时间(秒)"), 0, 86400, "3600")
combo("Debug Level", ("Debug level", "调试级别"),
      [("Off", "关闭"), ("Errors", "错误"), ("Information", "信息"), ("All", "全部")], idx(4), "0")
combo("Debugging  port", ("Debug output port", "调试输出口"),
      [("Serial 1", "串口1"), ("Serial 2", "串口2"), ("USB", "USB")], ["1", "2", "3"], "1")

# --- server page
combo("ThePPPauthentication", ("Server count", "服务器数量"), idx(6), idx(6), "1")
host("Server's Ip", ("Server address", "服务器地址"), "192.168.1.100")
num("Server's Port", ("Port", "端口"), 1, 65535, "5000")
host("Secondary Server's Ip", ("Backup address", "备用地址"), "192.168.1.101")
num("Secondary Server's Port", ("Port", "端口"), 1, 65535, "5001")
for i in range(2, 6):
    host("Server%d's Ip" % i, ("Server %d address" % i, "服务器%d地址" % i), "192.168.1.%d" % (100 + i))
    num("Server%d's Port" % i, ("Port", "端口"), 1, 65535, str(5000 + i))
num("Wait Time Between Dial Failures", ("Redial wait (s)", "重拨间隔(秒)"), 0, 3600, "30")
num("Link Fail Retry Times", ("Link retries", "连接重试次数"), 0, 255, "3")
combo("Should Return To Main Server", ("Return to main server", "回切主服务器"), NO_YES, idx(2), "1")

# --- serial page
combo("Serial Baudrate", ("Baud rate", "波特率"), BAUDS, BAUDS, "115200")
combo("Serial port commu mode", ("Data format", "数据格式"), SERMODES, SERMODES, "8N1")
combo("A serial port binding center", ("Binding center", "绑定中心"), CENTERS, CENTER_VALUES, "255")
combo("Serial 2 Baudrate", ("Baud rate", "波特率"), BAUDS, BAUDS, "9600")
combo("Serial 2 port commu mode", ("Data format", "数据格式"), SERMODES, SERMODES, "8N1")
combo("A serial 2 port binding center", ("Binding center", "绑定中心"), CENTERS, CENTER_VALUES, "1")

# --- wireless page
edit("Center call number", ("Dial number", "拨号号码"), "Text", "*99***1#", maxlen=20)
text("Access Point Name", ("APN", "接入点"), 32, "CMNET")
text("User Id", ("User name", "用户名"), 32, "card")
text("Password", ("Password", "密码"), 32, "card", password=True)
combo("The PPP authentication", ("PPP authentication", "PPP认证"),
      ["PAP", "CHAP", "AUTO", "NONE"], ["PAP", "CHAP", "AUTO", "NONE"], "AUTO")
combo("net mode", ("Network mode", "网络模式"),
      [("Automatic", "自动"), ("GSM only", "仅GSM"), ("LTE Cat-M only", "仅LTE Cat-M"),
       ("NB-IoT only", "仅NB-IoT")], ["0", "4", "5", "6"], "0")
num("PPP Wait Time Between Dial Failures", ("Redial wait (s)", "重拨间隔(秒)"), 0, 3600, "30")
num("PPP Link Fail Retry Times", ("Dial retries", "拨号重试次数"), 0, 255, "3")
edit("Dns Server's Ip", ("DNS server", "DNS服务器"), "IpAddress", "114.114.114.114")
edit("Second Dns Server's Ip", ("Second DNS server", "备用DNS服务器"), "IpAddress", "8.8.8.8")

# --- global page
combo("LCP ECHO", ("LCP echo", "LCP回显检测"), OFF_ON, idx(2), "1")
num("Lcp echo interval", ("Interval (s)", "间隔(秒)"), 1, 3600, "30")
num("Lcp echo testing number", ("Tries", "检测次数"), 1, 255, "3")
combo("EXFUN", ("ICMP check", "ICMP检测"), OFF_ON, ["0", "3"], "0")
host("ICMP Ip", ("ICMP address", "ICMP地址"), "8.8.8.8")
num("ICMP interval", ("Interval (s)", "间隔(秒)"), 1, 3600, "60")
num("ICMP testing number", ("Tries", "检测次数"), 1, 255, "3")
phone("Sms Center", ("SMS center", "短信中心"), "+8613800100500")
num("Send group package waiting for", ("Packet wait (ms)", "组包等待(毫秒)"), 0, 65535, "100")
num("Max Tcp Frame Len", ("Max TCP frame", "最大TCP帧长"), 1, 1460, "1024")
num("Resend wating", ("Resend wait (s)", "重发等待(秒)"), 0, 65535, "5")
num("Maximum retransmission times", ("Max resends", "最大重发次数"), 0, 255, "3")
combo("After a failed action", ("After a failure", "失败后动作"),
      [("Redial", "重新拨号"), ("Restart", "重启设备")], idx(2), "0")
num("Waiting for the failure", ("Failure wait (s)", "失败等待(秒)"), 0, 65535, "60")
num("NBBand", ("NB-IoT band", "NB-IoT频段"), 1, 65535, "8")

# --- device management (on the global page)
combo("dtu is connect to dtu manage platform", ("Connect to platform", "连接管理平台"), NO_YES,
      idx(2), "0")
edit("Dtu manage id", ("Management ID", "管理ID"), "DigitString", "00000001", maxlen=16)
combo("Dtumanagetransferprotocol", ("Protocol", "传输协议"), ["TCP", "UDP"], ["TCP", "UDP"], "TCP")
host("dtu manage server's Ip", ("Platform address", "平台地址"), "192.168.1.200")
num("dtu manage server's Port", ("Platform port", "平台端口"), 1, 65535, "9000")
combo("DTU SMS configure fun", ("SMS configuration", "短信配置"), OFF_ON, idx(2), "0")
text("DTU SMS configure password", ("SMS password", "短信配置密码"), 16, "123456", password=True)
phone("DTU SMS administrator number", ("Administrator No.", "管理员号码"))

# --- LoRa page
num("LORA ID", ("LoRa ID", "LoRa地址"), 0, 65535, "1")
combo("LORA Rate", ("Air rate level", "空中速率等级"), [str(i + 1) for i in range(10)],
      [str(i + 1) for i in range(10)], "4")
combo("LORA Mode", ("Transfer mode", "传输模式"), ["TRANS", "FIXED", "BROADCAST"],
      ["TRANS", "FIXED", "BROADCAST"], "TRANS")
num("LORA TAddr", ("Target address", "目标地址"), 0, 65535, "0")
num("LORA Power", ("Power (dBm)", "功率(dBm)"), 0, 30, "20")
num("LORA freq", ("Frequency (MHz)", "频率(MHz)"), 137, 1020, "433")

# --- ZigBee page
combo("ZigBee_WorkMode", ("Work mode", "工作模式"),
      [("Broadcast", "广播"), ("Point to point", "点对点"), ("To coordinator", "发往协调器")], idx(3), "0")
combo("ZigBee_RFchannel", ("RF channel", "信道"), [str(11 + i) for i in range(16)],
      [str(11 + i) for i in range(16)], "11")
edit("ZigBee_NetworkID", ("Network ID (hex)", "网络号(十六进制)"), "HexText", "1A2B", maxlen=4)
edit("ZigBee_TransAddr", ("Target address (hex)", "目标地址(十六进制)"), "HexText", "0000", maxlen=4)
combo("ZigBee_Type", ("Node type", "节点类型"),
      [("Coordinator", "协调器"), ("Router", "路由器"), ("End device", "终端设备")], idx(3), "0")

# --- GPS page
host("GPS Server's Ip", ("GPS server", "GPS服务器"), "192.168.1.150")
num("GPS Server's Port", ("Port", "端口"), 1, 65535, "6000")
combo("GPS work mode", ("Work mode", "工作模式"),
      [("Off", "关闭"), ("To serial", "输出到串口"), ("To server", "上报服务器"), ("Both", "两者")],
      idx(4), "1")
edit("GPS euipment ID", ("Equipment ID", "设备ID"), "DigitString", "00000001", maxlen=16)
num("GPS transmit interval", ("Interval (s)", "上报间隔(秒)"), 1, 3600, "10")
for s, d in (("GPRMC", "1"), ("GPVTG", "0"), ("GPGGA", "0"), ("GPGSA", "0"), ("GPGSV", "0"),
             ("GPGLL", "0")):
    combo("GPS " + s, ("$" + s, "$" + s), [("Off", "关"), ("On", "开")], idx(2), d)

# --- IO page
for n in range(1, 6):
    combo("DIO%d workmode" % n, ("DIO%d work mode" % n, "DIO%d工作模式" % n), WORKMODES, idx(7), "0")
    phone("DIO%d SMS number" % n, ("SMS number", "短信号码"))
    text("DIO%d high level information" % n, ("High level text", "高电平信息"), 32, "DIO%d HIGH" % n)
    text("DIO%d low level information" % n, ("Low level text", "低电平信息"), 32, "DIO%d LOW" % n)
    num("DIO%d upper threshold" % n, ("Upper threshold", "上限阈值"), 0, 4095, "3000")
    num("DIO%d lower threshold" % n, ("Lower threshold", "下限阈值"), 0, 4095, "1000")
    combo("DIO%d and mapping center" % n, ("Mapping center", "映射中心"), MAPPING, idx(7), "6")
    combo("DIO%d reported methods" % n, ("Report method", "上报方式"),
          [("On query", "查询上报"), ("Timed report", "定时上报"), ("On change", "变化上报")], idx(3), "0")
    text("DIO%d query command" % n, ("Query command", "查询指令"), 32, "QUERY%d" % n)
    num("DIO%d reported times" % n, ("Report interval (s)", "上报间隔(秒)"), 0, 65535, "60")
    combo("The DIO%d data format" % n, ("Data format", "数据格式"), ASCII_HEX, idx(2), "0")
    combo("DIO%d protocol" % n, ("Protocol", "协议"), [("Modbus", "Modbus"), ("Custom", "自定义")],
          idx(2), "0")
    combo("DIO%d interface" % n, ("Interface", "接口"), ["COM1", "COM2", "GPRS", "SMS"],
          ["COM1", "COM2", "GPRS", "SMS"], "GPRS")
    text("DIO%d output control result" % n, ("Control reply", "控制应答"), 32, "DONE")
num("Mobus address", ("Modbus address", "Modbus地址"), 1, 247, "1")

edit("Device Type", ("Device type", "设备型号"), "Text", "6350-L", maxlen=32, kind="Line")

assert len(P) == 188, len(P)
assert sum(p["kind"] == "Edit" for p in P.values()) == 109
assert sum(p["kind"] == "Combobox" for p in P.values()) == 78
