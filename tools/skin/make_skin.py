#!/usr/bin/env python3
"""Writes both skins (English skin/ConifgENRes, Chinese skin/ConifgRes), their images and the
value domain table params/ValueDomains.cpp and the parameter rows params/ParameterRows.cpp
from one description, so that both languages carry the same names, kinds, item lists and
geometry, and a new parameter is edited in one place (params.py).

Regenerate after editing this file or params.py, from the repository root:

    python3 tools/skin/make_skin.py

and commit the written files; the build does not run Python, but a test regenerates them into a
scratch folder and fails when they differ from the committed ones. The Language.ini files in the skin
folders are kept by hand and are not touched here.
"""

import os
import struct
import sys
import zlib
from xml.sax.saxutils import quoteattr

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from params import P, WORKMODES, CENTERS  # noqa: E402

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
FOLDERS = ("ConifgENRes", "ConifgRes")  # language 0 English, 1 Chinese
ROW = 25


class E:
    def __init__(self, tag, children=(), **attrs):
        self.tag = tag
        self.attrs = attrs
        self.children = [c for c in children if c is not None]

    def visible(self):
        return self.attrs.get("visible", "true") != "false"

    def render(self, lang, depth=0):
        pad = "  " * depth
        parts = []
        keys = sorted(self.attrs, key=lambda k: k != "name")  # name first, then as given
        for key in keys:
            value = self.attrs[key]
            if isinstance(value, tuple):
                value = value[lang]
            parts.append(" %s=%s" % (key, quoteattr(str(value))))
        head = pad + "<" + self.tag + "".join(parts)
        if not self.children:
            return head + "/>\n"
        body = "".join(c.render(lang, depth + 1) for c in self.children)
        return head + ">\n" + body + pad + "</" + self.tag + ">\n"


def T(en, zh=None):
    return (en, en if zh is None else zh)


def hidden(e):
    e.attrs["visible"] = "false"
    return e


def lines(e):
    """Visible 25-px lines an element takes in a stacked box."""
    if not e.visible():
        return 0
    if e.tag in ("VerticalLayout", "GroupBox"):
        return sum(lines(c) for c in e.children)
    if e.tag == "HorizontalLayout" and e.children and not any(c.visible() for c in e.children):
        return 0  # the renderer collapses a row whose contents are all hidden
    return 1


# ---- parameter controls

def control(name, width):
    p = P[name]
    if p["kind"] == "Combobox":
        items = [E("ListLabelElement", text=it if isinstance(it, tuple) else T(it))
                 for it in p["items"]]
        return E("Combo", items, name=name, width=width, height=ROW)
    attrs = dict(name=name, width=width, height=ROW)
    if p.get("password"):
        attrs["password"] = "true"
    if p["kind"] == "Line":
        attrs["readonly"] = "true"
    return E("Edit", **attrs)


# A title that follows a field on its line keeps this much more room before it, so that it
# reads as the start of the next column and not as the field's unit.
GAP = 16


def col_title(text, tw, lead=True):
    return E("Text", text=text, width=tw, height=ROW,
             padding="%d,0,4,0" % (4 if lead else 4 + GAP))


def span(e):
    """The width an element takes in its row: its own and its padding's."""
    pad = [int(v) for v in e.attrs.get("padding", "0,0,0,0").split(",")]
    return int(e.attrs.get("width", 0)) + pad[0] + pad[2]


def cells(parts, tw, cw, lead=True):
    out = []
    for part in parts:
        if isinstance(part, str):
            out.append(col_title(P[part]["title"], tw, lead and not out))
            out.append(control(part, cw))
        else:
            out.append(part)
    return out


def row(name, *parts, tw=150, cw=170, visible=True, indent=False):
    """A one-line row; parts are parameter names or ready elements (nested rows)."""
    attrs = dict(height=ROW)
    if name:
        attrs["name"] = name
    e = E("HorizontalLayout", cells(parts, tw, cw), **attrs)
    if indent:
        indented(e)
    return e if visible else hidden(e)


# A row straight on a page starts where the rows inside a group box start, so that the columns
# of both line up.
BOX_INSET = 7


def indented(e):
    e.attrs["padding"] = "%d,0,0,0" % BOX_INSET
    return e


def sub(name, *parts, tw=150, cw=170, visible=True, lead=False):
    """A row inside a line, as wide as its contents; lead: it starts the line."""
    children = cells(parts, tw, cw, lead)
    e = E("HorizontalLayout", children, name=name, height=ROW, width=sum(span(c) for c in children))
    return e if visible else hidden(e)


def vlayout(name, *children, visible=True):
    attrs = {"name": name} if name else {}
    e = E("VerticalLayout", children, **attrs)
    e.attrs["height"] = ROW * sum(lines(c) for c in children) or ROW
    return e if visible else hidden(e)


def note(text, width=600):
    return E("Text", text=text, width=width, height=ROW, textcolor="#666666", padding="4,0,4,0")


def gbox(name, title, *children, base=35, visible=True):
    attrs = {"name": name} if name else {}
    e = E("GroupBox", children, text=title, **attrs)
    e.attrs["height"] = base + ROW * sum(lines(c) for c in children)
    return e if visible else hidden(e)


def page(*children):
    return E("VerticalLayout", children, vscroll="true", padding="8,8,8,8")


# ---- pages

def work_tab():
    mode = gbox(
        "ModeGroupBox", T("Work mode", "工作模式"),
        row("ModeHorizontalLayout2", "DeviceModel", "Transferprotocol"),
        row("ModeHorizontalLayout3", "Debug Level",
            sub("DebugHorizontalLayout1", "Debugging  port", visible=False)),
        row("ModeHorizontalLayout4", "RegistrationAndHeart"),
        row("ModeHorizontalLayout5", "ListenPort", visible=False),
        row("ModeHorizontalLayout6", "HeartbeatTime", visible=False),
        row("ModeHorizontalLayout7", "RegisterIsHex", visible=False),
        row("ModeHorizontalLayout8", "RegisterInfo", "RegistrationReplyInfo",
            "HeartbeatPacket", "HeartbeatPacketReplyInfo", tw=100, cw=96, visible=False))
    # Rows of the other protocol models. They start shown, as their settings are in use until
    # the transparent mode hides them; no rule shows them again. They sit on the page itself: a
    # layout around them would take the page's spare height and push Activation down.
    other = [
        row("ModeHorizontalLayout1", "PhoneNO.", sub("ModeHorizontalLayout1.1", "Modem'sID number"),
            indent=True),
        row("ModeHorizontalLayout1.2", "Deliver Recved Tcp Data Directly", indent=True),
        indented(vlayout("ModeLayout1.1",
                         row(None, "sms Phone1 No", "sms Phone2 No"),
                         row(None, "sms Phone3 No", "sms Phone4 No"))),
        row("ModeLayout1.2", "Show Phone NO", "Encode Hex SMS", indent=True),
    ]
    activate = gbox(
        "ActivateGroupBox", T("Activation", "激活方式"),
        row("ActivateMethodLayout", "ActivateMethod"),
        row("ActivateHorizontalLayout1",
            sub("ActivateHorizontalLayout7", "ActivationPhoneNO.", lead=True),
            sub("ActivateHorizontalLayout8", "SMSActivationNO."),
            E("HorizontalLayout", [note(T("Calls or SMS from this number bring the link up",
                                          "来自该号码的电话或短信使设备上线"), 320)],
              name="ActivateHorizontalLayout1.2", height=ROW, width=320),
            visible=False),
        row("ActivateHorizontalLayout2", "On-line data", "Offline data", visible=False),
        row("ActivateHorizontalLayout3", "ActivationInterface", "DataFormat", visible=False),
        row("ActivateHorizontalLayout4", "IO activation methods", visible=False),
        row("ActivateHorizontalLayout5", "I/O selection", visible=False),
        row("ActivateHorizontalLayout6", "I/O1 control", "I/O2 control", visible=False),
        row("ActivateHorizontalLayout6.1",
            sub("ActivateHorizontalLayout6.1.1", "I/O3 control", lead=True),
            sub("ActivateHorizontalLayout6.1.2", "Sms Daemon Password"), visible=False),
        row("ActivateHorizontalLayout9", "I/O1 Mode", "I/O2 Mode", visible=False),
        row("ActivateHorizontalLayout_ALARM", "ALARM Inact Time", "ALARM Act Time", visible=False))
    return page(row("ProtocolmodelLayout", "Protocolmodel", indent=True), mode, *other, activate)


def service_centre():
    servers = [row("ServiceHorizontalLayout0",
                   E("Text", name="Server's Label", text=T("Main server", "主服务器"), width=120,
                     height=ROW, padding="4,0,4,0"),
                   "Server's Ip", "Server's Port", tw=110),
               row("ServiceHorizontalLayout1", note("", 120), "Secondary Server's Ip",
                   "Secondary Server's Port", tw=110)]
    for i in range(2, 6):
        servers.append(row("ServiceHorizontalLayout%d" % i, note("", 120), "Server%d's Ip" % i,
                           "Server%d's Port" % i, tw=110, visible=False))
    box1 = gbox("ServiceGroupBox", T("Servers", "服务器"),
                row("ServiceTitleLayout",
                    E("Text", name="ServerTitle", text=T("Main and backup server", "主服务器与备份服务器"),
                      width=230, height=ROW, font="bold", padding="4,0,4,0"),
                    "ThePPPauthentication"),
                *servers)
    box2 = gbox("ServiceGroupBox2", T("Reconnection", "重连"),
                row(None, "Wait Time Between Dial Failures", "Link Fail Retry Times"),
                row(None, "Should Return To Main Server"),
                row("ServiceHorizontalLayout6",
                    note(T("With one server the backup server takes over when the main server fails",
                           "只有一个服务器时, 主服务器失效后由备用服务器接管"))))
    return page(box1, box2)


def serial_port():
    def box(name, title, baud, mode, bind_name, bind):
        return gbox(name, title, row(None, baud), row(None, mode), row(bind_name, bind))
    # No parameter of the device backs it: shown for the layout, never to be set.
    rs485_bind = E("Combo", [E("ListLabelElement", text=t) for t in CENTERS],
                   name="RS485 port binding center", width=170, height=ROW, enabled="false",
                   tooltip=T("The device reports no binding center for the RS485 port",
                             "设备不提供RS485口的绑定中心"))
    return page(
        box("serialGroupbox", T("Serial port 1", "串口1"), "Serial Baudrate",
            "Serial port commu mode", "bindingCenterGroupBox", "A serial port binding center"),
        box("serial2Groupbox", T("Serial port 2", "串口2"), "Serial 2 Baudrate",
            "Serial 2 port commu mode", "bindingCenterGroupBox2", "A serial 2 port binding center"),
        gbox("serial3Groupbox", T("RS485", "RS485"),
             row(None, note(T("The RS485 port shares the settings of serial port 2",
                              "RS485口与串口2使用相同的参数"))),
             row(None, note(T("Half duplex: the DTU drives the line only while it sends",
                              "半双工: 仅在发送时驱动总线"))),
             row("bindingCenterGroupBox3",
                 E("Text", text=T("Binding center", "绑定中心"), width=150, height=ROW,
                   padding="4,0,4,0"), rs485_bind)))


def cell(name, *parts, tw=150, cw=170, last=False):
    """A hidden-at-start setting in a line of cells. Its title leads and the room before the next
    cell comes after it, so that whichever cells before it are hidden, the first one shown
    starts on the line's first column and the next on the second."""
    e = sub(name, *parts, tw=tw, cw=cw, visible=False, lead=True)
    if not last:
        e.attrs["padding"] = "0,0,%d,0" % GAP
    return e


def io_tab():
    boxes = []

    def third(name, param):
        # The third setting of a line is narrower, so that the line fits beside a log pane of its
        # starting width.
        return cell(name, param, tw=100, cw=100, last=True)

    for n in range(1, 6):
        L = "IOLayout%d." % n
        boxes.append(gbox(
            # No title: a 35-px box holds just the work-mode line, which names the channel.
            "IO%dGroupBox" % n, T(""),
            row("IOLine%d.Mode" % n, "DIO%d workmode" % n),
            row("IOLine%d.A" % n, cell(L + "1", "DIO%d protocol" % n),
                cell(L + "2", "DIO%d interface" % n),
                third(L + "2.1", "DIO%d SMS number" % n)),
            # The reported times and the query command take turns in the second column.
            row("IOLine%d.B" % n, cell(L + "3", "DIO%d reported methods" % n),
                cell(L + "3.1", "DIO%d reported times" % n, last=True),
                cell(L + "3.2", "DIO%d query command" % n, last=True)),
            # An output's control reply leads the line when the data format is hidden (Modbus).
            row("IOLine%d.C" % n, E("HorizontalLayout", [
                cell(L + "4.1", "The DIO%d data format" % n),
                cell(L + "4.2", "DIO%d output control result" % n, last=True)],
                name=L + "4", height=ROW, visible="false")),
            row(L + "5", "DIO%d high level information" % n, "DIO%d low level information" % n,
                visible=False),
            row(L + "6", "DIO%d and mapping center" % n, visible=False),
            row(L + "7", "DIO%d upper threshold" % n, "DIO%d lower threshold" % n, visible=False),
            base=10))
    return page(row("MobusLayout", "Mobus address", indent=True), *boxes)


def wireless():
    return page(
        gbox("WirelessGroupBox", T("Dial-up", "拨号"),
             row(None, "Center call number", "net mode"),
             row(None, "The PPP authentication"),
             row(None, "PPP Wait Time Between Dial Failures", "PPP Link Fail Retry Times")),
        gbox("APNGroupBox", T("Access point", "接入点"),
             row(None, "Access Point Name"),
             vlayout("UserPwdVLayout", row(None, "User Id"), row(None, "Password"), visible=False)),
        gbox("DNSGroupBox", T("DNS", "DNS"),
             row(None, "Dns Server's Ip", "Second Dns Server's Ip")))


def global_parameter():
    return E("VerticalLayout", [
        gbox("PPPGroupBox", T("PPP link check", "PPP链路检测"),
             row(None, "LCP ECHO"),
             row("GlobalHorizontalLayout1", "Lcp echo interval", "Lcp echo testing number")),
        gbox("ICMPGroupBox", T("ICMP check", "ICMP检测"),
             row(None, "EXFUN"),
             vlayout("GlobalHorizontalLayout2", row(None, "ICMP Ip", "ICMP interval"),
                     row(None, "ICMP testing number"), visible=False)),
        gbox("GlobalGroupBox", T("Transfer", "传输"),
             row(None, "Send group package waiting for", "Max Tcp Frame Len"),
             row(None, "Resend wating", "Maximum retransmission times"),
             row(None, "After a failed action", "Waiting for the failure"),
             row(None, "Sms Center", "NBBand")),
    ], padding="8,8,8,0")  # as tall as its boxes are: the next half follows at once


def equipment_management():
    rep = E("Combo", [E("ListLabelElement", text=T("Disabled", "禁用")),
                      E("ListLabelElement", text=T("Enabled", "启用"))],
            name="DTU sms exception reporting", width=170, height=ROW)
    return E("VerticalLayout", [
        gbox("DtumanageGroupBox", T("Management platform", "管理平台"),
             row(None, "dtu is connect to dtu manage platform"),
             vlayout("EquimentLayout1", row(None, "Dtu manage id", "Dtumanagetransferprotocol"),
                     row(None, "dtu manage server's Ip"), row(None, "dtu manage server's Port"),
                     visible=False)),
        gbox("DtumanageGroupBox1", T("SMS configuration", "短信配置"),
             row(None, "DTU SMS configure fun"),
             vlayout("EquimentLayout2", row(None, "DTU SMS configure password"),
                     row(None, "DTU SMS administrator number"),
                     row(None, E("Text", text=T("Exception SMS", "异常短信上报"), width=150,
                                 height=ROW, padding="4,0,4,0"), rep),
                     visible=False)),
    ], padding="8,0,8,8")


TOGGLE_ON = "image/toggle_enable.png"
TOGGLE_OFF = "image/toggle_disable.png"


def toggles(radio, title):
    """The four transmit switches of a radio: to and from the serial port and the network."""
    names = [(radio + "2COM", T(radio + " to serial", radio + "到串口")),
             ("COM2" + radio, T("Serial to " + radio, "串口到" + radio)),
             (radio + "2GPRS", T(radio + " to network", radio + "到网络")),
             ("GPRS2" + radio, T("Network to " + radio, "网络到" + radio))]
    items = []
    for i, (name, label) in enumerate(names):
        items.append(col_title(label, 150, lead=i % 2 == 0))
        # In the field's column: the second switch of a line starts where second titles do.
        items.append(E("Button", name=name, width=50, height=ROW, padding="0,0,120,0",
                       bkimage=TOGGLE_ON if i < 2 else TOGGLE_OFF))
    return gbox(None, title, E("HorizontalLayout", items[:4], height=ROW),
                E("HorizontalLayout", items[4:], height=ROW))


def lora():
    return page(gbox("LoraGroupBox", T("LoRa", "LoRa"),
                     row(None, "LORA ID", "LORA Rate"),
                     row(None, "LORA Mode", sub("LoraLayout", "LORA TAddr")),
                     row(None, "LORA Power", "LORA freq")),
                toggles("Lora", T("Transmit paths", "数据通道")))


def zigbee():
    return page(gbox("ZigbeeGroupBox", T("ZigBee", "ZigBee"),
                     row(None, "ZigBee_WorkMode", "ZigBee_Type"),
                     row(None, "ZigBee_RFchannel", "ZigBee_NetworkID"),
                     row(None, "ZigBee_TransAddr")),
                toggles("Zigbee", T("Transmit paths", "数据通道")))


def gps():
    return page(gbox("GPSGroupBox", T("GPS", "GPS"),
                     row(None, "GPS Server's Ip", "GPS Server's Port"),
                     row(None, "GPS work mode", "GPS euipment ID"),
                     row(None, "GPS transmit interval")),
                gbox("GPSSentenceGroupBox", T("Sentences", "输出语句"),
                     row(None, "GPS GPRMC", "GPS GPVTG", "GPS GPGGA", tw=90, cw=100),
                     row(None, "GPS GPGSA", "GPS GPGSV", "GPS GPGLL", tw=90, cw=100)),
                toggles("GPS", T("Transmit paths", "数据通道")))


def button(name, text, accel, width=96, height=28, tooltip=None):
    """A command button; `accel` is its key letter (Alt+letter), the same in both languages."""
    extra = {"tooltip": tooltip} if tooltip else {}
    return E("Button", name=name, text=text, accel=accel, width=width, height=height,
             padding="4,4,4,4", **extra)


def computer_examine():
    return page(
        E("GroupBox", [E("RichEdit", name="HelpRichEdit", readonly="true", multiline="true")],
          name="helpGroupBox", text=T("Help", "帮助"), height=560),  # Help.txt without scrolling
        gbox("QueryGroupBox", T("Device queries", "设备查询"),
             E("HorizontalLayout", [button("GetVer", T("Version", "版本"), "V", height=ROW),
                                    button("CPIN", T("SIM card", "SIM卡"), "M", height=ROW),
                                    button("CSQ", T("Signal", "信号强度"), "N", height=ROW),
                                    button("READFILELOG", T("Device log", "设备日志"), "D", height=ROW)],
               height=ROW),
             E("HorizontalLayout", [E("Text", text=T("Network mode", "网络制式"), width=150,
                                      height=ROW, padding="4,0,4,0"),
                                    E("Edit", name="FINDNETMODE", width=300, height=ROW,
                                      tooltip=T("Click to ask the device", "点击查询设备"))],
               height=ROW)))


PAGES = [
    ("WorkTab.xml", work_tab), ("Service Centre.xml", service_centre),
    ("Serial port.xml", serial_port), ("IO.xml", io_tab),
    ("Wireless.xml", wireless), ("Global Parameter.xml", global_parameter),
    ("Equipment Management.xml", equipment_management), ("LoRa.xml", lora),
    ("ZigBee.xml", zigbee), ("GPS.xml", gps), ("ComputerExamine.xml", computer_examine),
]

TABS = [("WorkModeTab", T("Work mode", "工作模式")), ("ServerTab", T("Servers", "服务器")),
        ("SerialTab", T("Serial", "串口")), ("IOTab", T("I/O", "I/O")),
        ("WirelessTab", T("Wireless", "无线")), ("GlobalTab", T("Global", "全局")),
        ("LoraTab", T("LoRa", "LoRa")), ("ZigbeeTab", T("ZigBee", "ZigBee")),
        ("GPSTab", T("GPS", "GPS")), ("OperationTab", T("Operation", "操作"))]


def skin():
    caption = E("HorizontalLayout", [
        E("Text", name="TitleText", text=T("6350 configuration tool", "6350 配置工具"), width=260,
          font="title", textcolor="#FFFFFF", padding="12,0,0,0"),
        E("Text", name="Ver", text="6350", width=400, textcolor="#DDE6F0"),
        E("Container"),
        E("Button", name="HelpBtn", text=T("Help", "帮助"), accel="H", width=80, glyph="text",
          tooltip=T("Quick guide (F1)", "快速指南 (F1)"), textcolor="#FFFFFF"),
        E("Button", name="minbtn", text="_", tooltip=T("Minimise", "最小化"), width=46,
          glyph="minimize", textcolor="#FFFFFF"),
        E("Button", name="maxbtn", text="□", tooltip=T("Maximise", "最大化"), width=46,
          glyph="maximize", textcolor="#FFFFFF"),
        E("Button", name="restorebtn", text="❐", tooltip=T("Restore", "还原"), width=46,
          glyph="restore", textcolor="#FFFFFF", visible="false"),
        E("Button", name="closebtn", text="✕", tooltip=T("Close", "关闭"), width=46,
          glyph="close", textcolor="#FFFFFF", hotbkcolor="#E81123", pushedbkcolor="#F1707A"),
    ], height=36, bkcolor="#2B579A")
    headers = [E("HorizontalLayout",
                 [E("Option", name=name[:-3], text=text, group="tabs", width=110, height=30)],
                 name=name, width=110, height=30) for name, text in TABS]
    strip = E("HorizontalLayout", [
        E("Button", name="TabLeft", text="◀", width=24, height=30),
        E("HorizontalLayout", headers, name="HorizontalLayoutUI6", width=1000, height=30),
        E("Button", name="TabRight", text="▶", width=24, height=30),
        E("Container"),
    ], height=30, bkcolor="#DDE3EA")
    pages = E("TabLayout", [
        E("WorkTab"), E("ServiceCentre"), E("SerialPort"), E("IO"), E("Wireless"),
        E("VerticalLayout", [E("Global_Parameter"), E("Equipment_Management")], vscroll="true"),
        E("LoRa"), E("ZigBee"), E("GPS"), E("ComputerExamine"),
    ], name="switch", selectedid="0")
    commands = E("HorizontalLayout", [
        button("Login", T("Login", "登录"), "L"),
        button("Load", T("Read", "读取参数"), "R",
               tooltip=T("Read the whole configuration (Ctrl+R)", "读取全部参数 (Ctrl+R)")),
        button("Save", T("Write", "写入参数"), "W",
               tooltip=T("Write the changed settings (Ctrl+S)", "写入修改的参数 (Ctrl+S)")),
        button("RestoreFactory", T("Factory reset", "恢复出厂"), "F"),
        button("LoadFromFile", T("Load file", "导入文件"), "I",
               tooltip=T("Load a .cfg file into the device; with the port closed, open it in the form",
                         "把 .cfg 文件写入设备；串口关闭时，把它打开到表单中")),
        button("SaveToFile", T("Save file", "导出文件"), "S",
               tooltip=T("Save the device's configuration into a .cfg file; with the port closed, the form's",
                         "把设备的配置保存为 .cfg 文件；串口关闭时，保存表单中的参数")),
        button("SetTime", T("Set clock", "校时"), "C"),
        button("quit", T("Log out", "退出设置"), "G"),
    ], height=40, padding="4,4,4,4")
    left = E("VerticalLayout", [pages, commands])
    port = E("GroupBox", [
        E("HorizontalLayout", [
            E("Text", text=T("Port", "串口"), width=70, padding="4,0,4,0"),
            E("Combo", [E("ListLabelElement", text="COM%d" % i) for i in range(1, 5)],
              name="SerialPort", width=280, selectedid="0"),
        ], height=ROW),
        E("HorizontalLayout", [
            E("Text", text=T("Baud rate", "波特率"), width=70, padding="4,0,4,0"),
            E("Combo", [E("ListLabelElement", text=b) for b in P["Serial Baudrate"]["items"]],
              name="BaudRate1", width=100, selectedid="3"),
            E("Text", text=T("Format", "校验"), width=50, padding="4,0,4,0"),
            E("Combo", [E("ListLabelElement", text=m) for m in P["Serial port commu mode"]["items"]],
              name="Checkcode", width=80, selectedid="0"),
        ], height=ROW),
        E("HorizontalLayout", [
            E("Button", name="Open", text=T("Open", "打开串口"), accel="O", width=100),
            E("Text", name="DeviceState", text=T("Not logged in", "未登录"), width=150,
              padding="8,0,4,0"),
            E("Combo", [E("ListLabelElement", text="English"), E("ListLabelElement", text="中文")],
              name="Language", width=90, selectedid=("0", "1")),
        ], height=ROW + 5),
        E("HorizontalLayout", [E("Progress", name="Progress", padding="0,3,0,3")], height=ROW),
    ], text=T("Connection", "连接"), height=35 + 4 * ROW + 5)
    log = E("VerticalLayout", [
        E("RichEdit", name="richedit", readonly="true", multiline="true", font="mono"),
        E("HorizontalLayout", [E("Container"), button("SaveLog", T("Save log", "保存日志"), "A"),
                               button("Clear", T("Clear log", "清除日志"), "E")], height=36),
    ])
    # The user widens the log by the separator on its left (remembered in config.ini); at its
    # starting width a device-log line fits on one line.
    right = E("VerticalLayout", [
        port, log,
        E("Text", name="VerDown", text="Velmora", height=22, align="right", padding="4,0,8,0"),
    ], name="LogPanel", width=440, sepwidth="-6", minwidth="390", maxwidth="540", padding="4,4,4,4")
    body = E("HorizontalLayout", [left, right])
    root = E("VerticalLayout", [caption, strip, body])
    return E("Window", [root], size="1400,800", caption="0,0,0,36",
             title=T("6350 configuration tool", "6350 配置工具"), icon="image/icon.png")


# ---- geometry self-check: each layout branch's rows fill exactly the height it sets

def check_heights(pages):
    named = {}

    def walk(e):
        if "name" in e.attrs:
            named[e.attrs["name"]] = e
        for c in e.children:
            walk(c)
    for tree in pages.values():
        walk(tree)
    saved = {n: e.attrs.get("visible") for n, e in named.items()}

    def show(shown, hidden_=()):
        for n in shown:
            named[n].attrs["visible"] = "true"
        for n in hidden_:
            named[n].attrs["visible"] = "false"

    def height(box, base=35):
        return base + ROW * sum(lines(c) for c in named[box].children)

    mode = ["ModeHorizontalLayout%d" % i for i in range(4, 9)]
    for shown, want in ((["ModeHorizontalLayout4", "ModeHorizontalLayout6", "ModeHorizontalLayout7",
                          "ModeHorizontalLayout8"], 185), (["ModeHorizontalLayout4"], 110), ([], 85)):
        show(["ModeHorizontalLayout2", "ModeHorizontalLayout3"], mode)
        show(shown)
        assert height("ModeGroupBox") == want, ("ModeGroupBox", shown)

    act = ["ActivateHorizontalLayout" + s for s in
           ("1", "2", "3", "4", "5", "6", "6.1", "6.1.1", "6.1.2", "7", "8", "9", "_ALARM")]
    for shown, want in (([], 60), (["1", "6.1", "6.1.2", "8"], 110), (["1", "7"], 85),
                        (["2", "3"], 110), (["1", "2", "3", "6.1", "6.1.2", "7", "8", "9"], 185),
                        (["4", "5"], 110), (["4"], 85), (["_ALARM"], 85)):
        show([], act)
        show(["ActivateHorizontalLayout" + s for s in shown])
        assert height("ActivateGroupBox") == want, ("ActivateGroupBox", shown)

    for count in range(6):
        show([], ["ServiceHorizontalLayout%d" % i for i in range(7)])
        show((["ServiceHorizontalLayout0"] if count else []) +
             (["ServiceHorizontalLayout1"] if count == 1 else []) +
             ["ServiceHorizontalLayout%d" % i for i in range(2, count + 1)] +
             (["ServiceHorizontalLayout6"] if count <= 1 else []))
        want = {0: 60, 1: 110, 2: 110, 3: 135, 4: 160, 5: 185}[count]
        assert height("ServiceGroupBox") == want, ("ServiceGroupBox", count)
        assert height("ServiceGroupBox2") == (110 if count <= 1 else 85), ("ServiceGroupBox2", count)

    rows = ["1", "2", "2.1", "3", "3.1", "3.2", "4", "4.1", "4.2", "5", "6", "7"]
    for n in range(1, 6):
        for shown, want in ((["1", "2", "2.1", "3", "3.1", "4", "4.1", "5"], 135), (["1", "2", "3", "3.2"], 85),
                            (["1", "2", "4", "4.1", "4.2", "5"], 110), (["1", "2", "2.1", "4", "4.2"], 85),
                            (["6"], 60), (["7"], 60), ([], 35)):
            show([], ["IOLayout%d.%s" % (n, r) for r in rows])
            show(["IOLayout%d.%s" % (n, r) for r in shown])
            assert height("IO%dGroupBox" % n, 10) == want, (n, shown)

    for box, row_, lo, hi in (("serialGroupbox", "bindingCenterGroupBox", 85, 110),
                              ("serial2Groupbox", "bindingCenterGroupBox2", 85, 110),
                              ("serial3Groupbox", "bindingCenterGroupBox3", 85, 110),
                              ("APNGroupBox", "UserPwdVLayout", 60, 110),
                              ("PPPGroupBox", "GlobalHorizontalLayout1", 60, 85),
                              ("ICMPGroupBox", "GlobalHorizontalLayout2", 60, 110),
                              ("DtumanageGroupBox", "EquimentLayout1", 60, 135),
                              ("DtumanageGroupBox1", "EquimentLayout2", 60, 135)):
        show([], [row_])
        assert height(box) == lo, box
        show([row_])
        assert height(box) == hi, box

    for n, v in saved.items():
        if v is None:
            named[n].attrs.pop("visible", None)
        else:
            named[n].attrs["visible"] = v


# ---- images

def png(width, height, pixel):
    raw = b"".join(b"\x00" + b"".join(bytes(pixel(x, y)) for x in range(width))
                   for y in range(height))

    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data
                + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))
    return (b"\x89PNG\r\n\x1a\n"
            + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def toggle_image(on):
    track = (76, 175, 80) if on else (176, 176, 176)
    w, h, r = 44, 22, 11

    def pixel(x, y):
        # a rounded track with the knob at the right (on) or left (off)
        cx = min(max(x, r), w - r - 1)
        inside = (x - cx) ** 2 + (y - r + 0.5) ** 2 <= r * r
        kx = w - r - 1 if on else r
        knob = (x - kx) ** 2 + (y - r + 0.5) ** 2 <= (r - 3) ** 2
        if knob:
            return (255, 255, 255, 255)
        return track + (255,) if inside else (0, 0, 0, 0)
    return png(w, h, pixel)


def icon_image():
    def pixel(x, y):
        if 4 <= x < 28 and 8 <= y < 24:
            return (43, 87, 154, 255) if not (8 <= x < 24 and 12 <= y < 20) else (255, 255, 255, 255)
        if 12 <= x < 20 and 24 <= y < 28:
            return (43, 87, 154, 255)
        return (0, 0, 0, 0)
    return png(32, 32, pixel)


# ---- value domain table

def cstr(s):
    out = ""
    for ch in s:
        if ch in '\\"':
            out += "\\" + ch
        elif ch == "\r":
            out += "\\r"
        elif ch == "\n":
            out += "\\n"
        else:
            out += ch
    return '"' + out + '"'


GENERATED = ["// Generated by tools/skin/make_skin.py from tools/skin/params.py together with the",
             "// skins; edit those and run `python3 tools/skin/make_skin.py` from the repository root.",
             "// clang-format off"]


def value_domains_cpp():
    out = GENERATED + ['#include "params/ValueDomains.h"', "", "#include <algorithm>", "",
           "const std::vector<ValueDomain>& AllValueDomains() {",
           "    // name, kind, check, item values, max length, min, max, factory default, BG36 item values",
           "    static const std::vector<ValueDomain> table = {"]
    for name in sorted(P, key=lambda s: s.encode("utf-8")):
        p = P[name]
        vals = "{" + ", ".join(cstr(v) for v in p.get("values", [])) + "}"
        bg36 = "{" + ", ".join(cstr(v) for v in p.get("bg36_values", [])) + "}"
        out.append("        {%s, %s, ValueCheck::%s, %s, %d, %d, %d, %s, %s}," % (
            cstr(name), cstr(p["kind"]), p["check"], vals, p.get("maxlen", 0), p.get("lo", 0),
            p.get("hi", 0), cstr(p["default"]), bg36))
    out += ["    };", "    return table;", "}", "",
            "const ValueDomain* FindValueDomain(const std::string& name) {",
            "    const auto& table = AllValueDomains();",
            "    auto it = std::lower_bound(table.begin(), table.end(), name,",
            "                               [](const ValueDomain& d, const std::string& n) { return d.name < n; });",
            "    return it != table.end() && it->name == name ? &*it : nullptr;",
            "}"]
    return "\n".join(out) + "\n"


# ---- parameter rows

# The tab pages in the order of the form's tab table (form/TabTable.cpp).
TAB_NAMES = ["WorkModeTab", "ServerTab", "SerialTab", "IOTab", "WirelessTab", "GlobalTab", "LoraTab",
             "ZigbeeTab", "GPSTab", "OperationTab"]

def parameter_rows_cpp():
    out = GENERATED + [
        "// Every row of the device, in the order of the form's pages. The order here has no effect:",
        "// the table itself is ordered by control name.",
        '#include "params/ParameterTable.h"', "", "namespace {", "",
        "struct RowLiteral {", "    int tab;", "    const char* kind;", "    const char* name;",
        "    const char* label;", "    const char* command;", "};", "",
        "// tab, kind, control name, reply label, command",
        "constexpr RowLiteral kRows[] = {"]
    tab = None
    for name, p in P.items():
        section = TAB_NAMES[p["tab"]]
        if p["kind"] == "Line":
            section = "No page of its own: read from the reply, never written"
        if section != tab:
            tab = section
            out += ([""] if out[-1] != "constexpr RowLiteral kRows[] = {" else []) + ["    // " + section]
        out.append("    {%d, %s %s %s %s}," % (
            p["tab"], (cstr(p["kind"]) + ",").ljust(11), (cstr(name) + ",").ljust(40),
            (cstr(p["label"]) + ",").ljust(45), cstr(p["command"])))
    out += ["};", "", "}  // namespace", "",
            "void CParameterTable::BuildParameterTable()", "{",
            "    for (const RowLiteral& r : kRows) AddParameter(r.tab, r.kind, r.name, r.label, r.command);",
            "}"]
    return "\n".join(out) + "\n"


GENERATED_XML = ("<!-- Generated by tools/skin/make_skin.py from tools/skin/params.py: edit those and "
                 "regenerate. -->\n")


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    mode = "wb" if isinstance(data, bytes) else "w"
    with open(path, mode, **({} if mode == "wb" else {"encoding": "utf-8", "newline": "\n"})) as f:
        f.write(data)


def main():
    # --out DIR writes the files under DIR instead of the repository (the build's check that the
    # committed files are what the generator writes).
    out = ROOT
    if len(sys.argv) == 3 and sys.argv[1] == "--out":
        out = sys.argv[2]
    elif len(sys.argv) != 1:
        sys.exit("usage: make_skin.py [--out DIR]")
    trees = [("skin.xml", skin())] + [(f, build()) for f, build in PAGES]
    check_heights(dict(trees[1:]))
    for lang, folder in enumerate(FOLDERS):
        base = os.path.join(out, "skin", folder)
        for fname, tree in trees:
            write(os.path.join(base, fname),
                  '<?xml version="1.0" encoding="utf-8"?>\n' + GENERATED_XML + tree.render(lang))
        write(os.path.join(base, TOGGLE_ON), toggle_image(True))
        write(os.path.join(base, TOGGLE_OFF), toggle_image(False))
        write(os.path.join(base, "image", "icon.png"), icon_image())
    write(os.path.join(out, "params", "ValueDomains.cpp"), value_domains_cpp())
    write(os.path.join(out, "params", "ParameterRows.cpp"), parameter_rows_cpp())


if __name__ == "__main__":
    main()
