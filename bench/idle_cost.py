#!/usr/bin/env python3
"""Idle cost of the client: the CPU it spends, in percent of one core, while nothing moves.

Starts the client twice, at the home screen and at a single-player table waiting for the
player's stake, lets each settle, then reads the whole process's CPU time (every thread) from
/proc over a window of real time. Run it under each video driver:

    SDL_VIDEODRIVER=dummy bench/idle_cost.py build/release/bin/tavrin [seconds] [settle]
"""

import os
import socket
import subprocess
import sys
import tempfile
import time


def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as stat:
        fields = stat.read().rsplit(")", 1)[1].split()
    ticks = os.sysconf("SC_CLK_TCK")
    return (int(fields[11]) + int(fields[12])) / ticks  # utime, stime


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def measure(binary, extra, seconds, settle):
    with tempfile.TemporaryDirectory() as data:
        args = [binary, "--data-dir", data, "--embedded-port", str(free_port()), "--seed", "1", *extra]
        env = dict(os.environ, SDL_AUDIODRIVER="dummy")
        process = subprocess.Popen(args, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            time.sleep(settle)
            if process.poll() is not None:
                raise SystemExit(f"idle_cost: {binary} ended early ({process.returncode})")
            start_cpu, start = cpu_seconds(process.pid), time.monotonic()
            time.sleep(seconds)
            used, spent = cpu_seconds(process.pid) - start_cpu, time.monotonic() - start
        finally:
            process.terminate()
            process.wait()
    return 100.0 * used / spent


def main():
    if len(sys.argv) < 2:
        raise SystemExit(__doc__)
    binary = sys.argv[1]
    seconds = float(sys.argv[2]) if len(sys.argv) > 2 else 10.0
    settle = float(sys.argv[3]) if len(sys.argv) > 3 else 4.0
    driver = os.environ.get("SDL_VIDEODRIVER", "(default)")
    print(f"driver {driver}, CPU of the whole process over {seconds:g} s after {settle:g} s to settle")
    for name, extra in (("home screen", []), ("waiting table", ["--single-player"])):
        print(f"{name}: {measure(binary, extra, seconds, settle):.1f} % of one core")


if __name__ == "__main__":
    main()
