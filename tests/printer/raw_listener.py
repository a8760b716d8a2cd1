#!/usr/bin/env python3
"""A raw network printer (like port 9100) for the printer tests.

Usage: raw_listener.py OUT_DIR

Listens on 127.0.0.1 at a port the system picks and writes that port to
OUT_DIR/port. Every connection is one job: its bytes are written to
OUT_DIR/job-N.part and renamed to OUT_DIR/job-N.bin when the sender closes,
so a reader never sees half a job. Stops on SIGTERM, or by itself after an
hour so a forgotten listener does not live forever.
"""

import os
import signal
import socket
import sys

LIFETIME_S = 3600
IDLE_TIMEOUT_S = 60  # a sender that goes quiet this long is dropped


def main() -> int:
    out_dir = sys.argv[1]
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(0))
    signal.alarm(LIFETIME_S)  # SIGALRM's default action ends the process

    server = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    server.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    server.bind(("127.0.0.1", 0))
    server.listen(4)

    port_tmp = os.path.join(out_dir, "port.tmp")
    with open(port_tmp, "w") as f:
        f.write(f"{server.getsockname()[1]}\n")
    os.rename(port_tmp, os.path.join(out_dir, "port"))

    number = 0
    while True:
        conn, _ = server.accept()
        number += 1
        part = os.path.join(out_dir, f"job-{number}.part")
        conn.settimeout(IDLE_TIMEOUT_S)
        with conn, open(part, "wb") as f:
            try:
                while chunk := conn.recv(65536):
                    f.write(chunk)
            except OSError:
                pass  # what arrived is kept; the test compares it
        os.rename(part, os.path.join(out_dir, f"job-{number}.bin"))


if __name__ == "__main__":
    sys.exit(main())
