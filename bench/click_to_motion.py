#!/usr/bin/env python3
"""Click to first motion in a real window: real button presses are sent to the X server (XTest),
and the game's frame trace (FRUITSPIN_FRAME_TRACE) says when the frame showing the thrown weapon
moved was presented, and which frame read the press. Prints the median and p99 in ms, how many
presses were measured, and how many of them moved the weapon in the very frame that read them.

    python3 bench/click_to_motion.py [build folder, default build/bench] [presses, default 80] [WxH]

Starts an X server of its own (Xvfb). Needs python3, xvfb and libxtst6 (Debian packages).
"""
import ctypes
import json
import os
import random
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

build = sys.argv[1] if len(sys.argv) > 1 else "build/bench"
presses = int(sys.argv[2]) if len(sys.argv) > 2 else 80
size = sys.argv[3] if len(sys.argv) > 3 else "540x960"
width, height = (int(v) for v in size.split("x"))
game = os.path.join(build, "fruitspin")
if not os.access(game, os.X_OK):
    sys.exit(f"no {game}; build the benchmarks first (make bench)")

work = tempfile.mkdtemp(prefix="fruitspin-click-")
read_fd, write_fd = os.pipe()
xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_fd), "-screen", "0", f"{width + 100}x{height + 100}x24",
                         "-nolisten", "tcp"], pass_fds=(write_fd,), stderr=subprocess.DEVNULL)
os.close(write_fd)
display = ":" + os.read(read_fd, 16).decode().strip()
os.close(read_fd)

x11 = ctypes.CDLL("libX11.so.6")
xtst = ctypes.CDLL("libXtst.so.6")
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
x11.XFlush.argtypes = [ctypes.c_void_p]
xtst.XTestFakeMotionEvent.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int, ctypes.c_int, ctypes.c_ulong]
xtst.XTestFakeButtonEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
dpy = x11.XOpenDisplay(display.encode())

env = dict(os.environ, DISPLAY=display, SDL_AUDIODRIVER="dummy", FRUITSPIN_FRAME_TRACE=f"{work}/trace",
           XDG_CACHE_HOME=f"{work}/cache")
env.pop("SDL_VIDEODRIVER", None)
run = subprocess.Popen([game, "--data-dir", f"{work}/data", "--seed", "3", "--window", size, "--script", "-"],
                       env=env, stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)


def ask(line):
    run.stdin.write(line + "\n")
    run.stdin.flush()
    return json.loads(run.stdout.readline())


def trace_lines():
    try:
        with open(f"{work}/trace") as f:
            return [l.split() for l in f]
    except FileNotFoundError:
        return []


def marked(lines, mark):
    return [l for l in lines if mark in l]


# Where the window is: the game's window is the only one on this server, centred by SDL.
def window_origin():
    out = subprocess.run(["xwininfo", "-root", "-tree", "-display", display], capture_output=True, text=True).stdout
    for line in out.splitlines():
        if "Fruit Spin" in line:
            geometry = line.split()[-2]  # WxH+X+Y
            _, x, y = geometry.replace("+", " ").split()
            return int(x), int(y)
    return 50, 50


# Every stage gets the most lives a recipe may give, so the presses are throws, not menu taps.
menus = ["adClose", "buttonClaim", "buttonCloseRate", "buttonNextLevel", "buttonSpin", "buttonNext", "btnSkip",
         "btnMenu", "Play"]
ask("wait 1")
for stage in range(5):
    ask(f"set-pref life{stage} int 12")
ox, oy = window_origin()
centre = (ox + width // 2, oy + height // 2)
latencies = []
frames_after = []  # frames from the one that read the press to the one that shows the motion
tries = 0
while len(latencies) < presses and tries < presses * 6:
    tries += 1
    state = ask("state")
    if not (state.get("isPlaying") and state.get("canThrow")):
        for name in menus:
            if ask(f"visible {name}") is True:
                ask(f"tap {name}")
                break
        ask("wait 0.3")
        continue
    seen = len(trace_lines())
    # A press at a random moment of a frame, while the game runs its paced frames (a script's
    # `wait`); between two lines of the script it would only wait for the next one.
    run.stdin.write("wait 0.35\n")
    run.stdin.flush()
    time.sleep(random.uniform(0.05, 0.1))
    xtst.XTestFakeMotionEvent(dpy, 0, centre[0], centre[1], 0)
    xtst.XTestFakeButtonEvent(dpy, 1, 1, 0)
    x11.XFlush(dpy)
    pressed = time.monotonic_ns()
    xtst.XTestFakeButtonEvent(dpy, 1, 0, 0)
    x11.XFlush(dpy)
    json.loads(run.stdout.readline())
    after = trace_lines()[seen:]
    moved = marked(after, "weapon-moved")
    if moved:
        latencies.append((int(moved[0][0]) - pressed) / 1e6)
        read = [l for l in marked(after, "press-read") if int(l[1]) <= int(moved[0][1])]
        if read:
            frames_after.append(int(moved[0][1]) - int(read[-1][1]))
    ask("wait 0.3")

run.stdin.write("quit\n")
run.stdin.close()
run.wait(timeout=30)
xvfb.terminate()
xvfb.wait()
shutil.rmtree(work, ignore_errors=True)
if not latencies:
    sys.exit("no press reached a throw")
latencies.sort()
p99 = latencies[min(len(latencies) - 1, int(len(latencies) * 0.99))]
same = sum(1 for f in frames_after if f == 0)
print(f"click_to_motion_ms_{size} median {statistics.median(latencies):.1f} p99 {p99:.1f} presses {len(latencies)} "
      f"moved_in_the_frame_that_read_it {same}")
