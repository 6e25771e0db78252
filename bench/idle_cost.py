#!/usr/bin/env python3
"""Idle cost of the client: the CPU it spends, in percent of one core, while nothing moves.

Starts the client at the home screen, lets it settle, then reads the whole process's CPU time
(every thread) from /proc over a window of real time. Then plays a single-player table that the
player leaves alone for a minute, sampling each second: its stake timer drains for the first
seconds (an animation), and after the round a countdown to the next game shows, where the table
only waits; the quietest three seconds in a row are that wait. Under the dummy driver it also
times the first frame: from starting the program until its window shows the home screen, read
from the frame SDL's dummy driver writes to a file when SDL_VIDEO_DUMMY_SAVE_FRAMES is set (the
median of nine starts on a data directory an earlier start made, and of nine first starts, each
on a new one), and the same for a table opened at start-up. Run it under each video driver:

    SDL_VIDEODRIVER=dummy bench/idle_cost.py build/release/bin/tavrin [seconds] [settle] [table seconds]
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


def samples(binary, extra, settle, windows, window):
    """The CPU percent of each window of real time after the settling time."""
    with tempfile.TemporaryDirectory() as data:
        args = [binary, "--data-dir", data, "--embedded-port", str(free_port()), "--seed", "1", *extra]
        env = dict(os.environ, SDL_AUDIODRIVER="dummy")
        process = subprocess.Popen(args, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        percents = []
        try:
            time.sleep(settle)
            cpu, now = cpu_seconds(process.pid), time.monotonic()
            for _ in range(windows):
                time.sleep(window)
                if process.poll() is not None:
                    raise SystemExit(f"idle_cost: {binary} ended early ({process.returncode})")
                next_cpu, next_now = cpu_seconds(process.pid), time.monotonic()
                percents.append(100.0 * (next_cpu - cpu) / (next_now - now))
                cpu, now = next_cpu, next_now
        finally:
            process.terminate()
            process.wait()
    return percents


def first_frame(binary, extra=(), runs=9, fresh=False):
    """Milliseconds from starting the client until its first frame is shown, the median of runs:
    each with a data directory of its own (a first start), or all with one that a start before
    them made (a player who comes back)."""
    binary = os.path.abspath(binary)
    times = []
    with tempfile.TemporaryDirectory() as kept:
        for run in range(runs + (0 if fresh else 1)):
            with tempfile.TemporaryDirectory() as own, tempfile.TemporaryDirectory() as frames:
                data = own if fresh else kept
                args = [binary, "--data-dir", data, "--embedded-port", str(free_port()), "--seed", "1", "--frames", "1", *extra]
                env = dict(os.environ, SDL_AUDIODRIVER="dummy", SDL_VIDEO_DUMMY_SAVE_FRAMES="1")
                start = time.monotonic()
                process = subprocess.Popen(args, env=env, cwd=frames, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
                try:
                    # The driver opens the file as the first frame is presented.
                    while not os.listdir(frames):
                        if process.poll() is not None and not os.listdir(frames):
                            raise SystemExit(f"idle_cost: {binary} showed no frame ({process.returncode})")
                        time.sleep(0.0005)
                    if fresh or run > 0:
                        times.append(1000.0 * (time.monotonic() - start))
                finally:
                    process.wait()
    return sorted(times)[len(times) // 2]


def main():
    if len(sys.argv) < 2:
        raise SystemExit(__doc__)
    binary = os.path.abspath(sys.argv[1])
    seconds = float(sys.argv[2]) if len(sys.argv) > 2 else 10.0
    settle = float(sys.argv[3]) if len(sys.argv) > 3 else 4.0
    table_seconds = int(sys.argv[4]) if len(sys.argv) > 4 else 60
    driver = os.environ.get("SDL_VIDEODRIVER", "(default)")
    if driver == "dummy":
        menu, first, table = first_frame(binary), first_frame(binary, fresh=True), first_frame(binary, ["--single-player"])
        print(f"first frame of the window: {menu:.0f} ms (median of 9 starts; {first:.0f} ms at a first start)")
        print(f"first frame of a table (--single-player): {table:.0f} ms")
    print(f"driver {driver}, CPU of the whole process in percent of one core")
    home = samples(binary, [], settle, 1, seconds)[0]
    print(f"home screen: {home:.1f} % over {seconds:g} s after {settle:g} s to settle")
    table = samples(binary, ["--single-player"], settle, table_seconds, 1.0)
    timer = sum(table[:10]) / min(10, len(table))
    quiet = min(sum(table[i : i + 3]) / 3 for i in range(max(1, len(table) - 2)))
    print(f"table, stake timer draining: {timer:.1f} % over the first 10 s after {settle:g} s")
    print(f"table waiting for the next game: {quiet:.1f} % (the quietest 3 s of {table_seconds} s)")


if __name__ == "__main__":
    main()
