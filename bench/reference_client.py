#!/usr/bin/python3
"""The reference client of the end-to-end benchmarks: the dialogue of `dtucfg show`, written
plainly with pyserial. It opens the port, enters the setting mode by the escape, reads the
configuration to its final OK, splits it into lines and leaves the setting mode again.

usage: reference_client.py PORT BAUD
"""
import sys

import serial


def read_until(port, done):
    data = b""
    while not done(data):
        chunk = port.read(port.in_waiting or 1)
        if not chunk:
            raise SystemExit("reference_client: no answer in time")
        data += chunk
    return data


def main():
    path, baud = sys.argv[1], int(sys.argv[2])
    with serial.Serial(path, baud, timeout=10) as port:
        port.write(b"+++")
        read_until(port, lambda d: b"enter setting!" in d)
        port.write(b"\r\nAT+SHOW\r\n")
        reply = read_until(port, lambda d: b"Access Point Name:" in d and d.endswith(b"\r\nOK\r\n"))
        lines = [line for line in reply.split(b"\r\n") if b":" in line]
        port.write(b"\r\nat+quit\r\n")
        read_until(port, lambda d: b"OK\r\n" in d)
    print(len(lines))


if __name__ == "__main__":
    main()
