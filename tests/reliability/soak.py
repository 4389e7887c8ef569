#!/usr/bin/env python3
"""Soak run: the sanitizer build plays N levels through the automation interface, with misses
that lose stages and continues (by coins), sampling the resident memory after every level.

Fails on any sanitizer report, on memory that keeps growing (a least-squares slope above the
bound, after a warm-up), on a level that does not finish in time (stuck), or on a bad exit.
Usage: soak.py FRUITSPIN LEVELS [--max-slope-kb N] [--seed N]
"""
import argparse
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

# Widgets that move the game on between levels, first visible one wins (claim the daily bonus,
# close offers and ads, go on after a win or a bonus spin, start the level).
MENU_PATH = ["adClose", "buttonClaim", "buttonCloseRate", "buttonNextLevel", "buttonSpin", "buttonNext",
             "btnMenu", "Play"]
GAME_SECONDS_PER_LEVEL = 900  # a level that takes longer than this is stuck
GAME_SECONDS_STILL = 120      # ... and so is one where nothing changes for this long
MISS_SECONDS = 30             # game time the bot tries to lose a stage before it plays on
WARM_UP_SHARE = 0.2           # the first levels fill caches and the sanitizer's quarantine
SANITIZER_MARKS = re.compile(r"ERROR: (AddressSanitizer|LeakSanitizer)|runtime error:|SUMMARY: \w+Sanitizer")


class Game:
    def __init__(self, binary, data, seed, err):
        env = dict(os.environ)
        # A small quarantine, so freed memory held back by the sanitizer does not read as growth.
        env.setdefault("ASAN_OPTIONS", "detect_leaks=1:quarantine_size_mb=16:malloc_context_size=10")
        env.setdefault("UBSAN_OPTIONS", "print_stacktrace=1")
        supp = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", ".ci", "lsan.supp")
        if os.path.exists(supp):
            env.setdefault("LSAN_OPTIONS", "suppressions=" + os.path.abspath(supp))
        self.proc = subprocess.Popen([binary, "--headless", "--data-dir", data, "--seed", str(seed), "--script", "-"],
                                     stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=err, text=True, env=env)
        self.game_time = 0.0

    def ask(self, line):
        self.proc.stdin.write(line + "\n")
        self.proc.stdin.flush()
        answer = self.proc.stdout.readline()
        if not answer:
            raise RuntimeError("the game ended while answering: " + line)
        return json.loads(answer)

    def wait(self, seconds):
        self.ask("wait %g" % seconds)
        self.game_time += seconds

    def rss_kb(self):
        with open("/proc/%d/status" % self.proc.pid) as status:
            for line in status:
                if line.startswith("VmRSS:"):
                    return int(line.split()[1])
        return 0

    def quit(self):
        self.ask("quit")
        self.proc.stdin.close()
        return self.proc.wait(timeout=300)


def slope(points):
    """Least-squares slope of (x, y) points."""
    n = len(points)
    if n < 2:
        return 0.0
    mx = sum(x for x, _ in points) / n
    my = sum(y for _, y in points) / n
    den = sum((x - mx) ** 2 for x, _ in points)
    return sum((x - mx) * (y - my) for x, y in points) / den if den else 0.0


def tap_menu(game, tries):
    """Taps one of the visible menu widgets: the first, or the next ones when `tries` taps in a
    row changed nothing (a panel in front may cover the first)."""
    visible = [name for name in MENU_PATH if game.ask("visible " + name)]
    if not visible:
        return None
    name = visible[tries % len(visible)]
    game.ask("tap " + name)
    return name


def play(game, levels, log):
    samples = []
    while game.ask("state").get("scene") != "Game":
        game.wait(0.5)
        if game.game_time > 60:
            raise RuntimeError("the game scene did not start")
    game.wait(1)
    state = game.ask("state")
    start_level = state.get("level", 1)
    continues = losses = 0
    game.ask("set-pref coins int 100000")  # every continue by coins can be paid
    for done in range(levels):
        target = start_level + done + 1
        level_start = game.game_time
        # Every third level loses a stage on purpose and continues it. A tray whose fruit always
        # lie in the path gives the bot no throw to miss with: it plays on after a while.
        miss_level = done % 3 == 1
        missed = False
        mode, mode_since = None, 0.0
        tries, last_screens = 0, None
        progress, progress_at = None, game.game_time
        lives_set = False
        was_in_countdown = False
        while True:
            state = game.ask("state")
            if state.get("level", 0) >= target:
                break
            now = tuple(json.dumps(state.get(k)) for k in ("stage", "fruitsOnTray", "fruitsDestroyed", "screens", "life"))
            if now != progress:
                progress, progress_at = now, game.game_time
            if game.game_time - level_start > GAME_SECONDS_PER_LEVEL or game.game_time - progress_at > GAME_SECONDS_STILL:
                raise RuntimeError("level %d is stuck: %s" % (target - 1, json.dumps(state)))
            if not lives_set and not state.get("isPlaying"):
                # The most lives a stage can have: the bot then loses only the stages it means to,
                # and the levels keep coming (later levels give it few throws to spare).
                for stage in range(5):
                    game.ask("set-pref life%d int 12" % stage)
                lives_set = True
            in_countdown = was_in_countdown
            was_in_countdown = game.ask("visible countDownMenu")
            if was_in_countdown:
                if not in_countdown:
                    losses += 1  # a stage lost (on purpose or not), counted once
                missed = True
                if game.ask("visible buttonContinueCoins") and state.get("canContinue"):
                    game.ask("tap buttonContinueCoins")
                    if not in_countdown:
                        continues += 1  # the countdown may still be closing at the next look
                elif game.ask("visible btnSkip"):
                    game.ask("tap btnSkip")
                game.wait(0.5)
                continue
            if state.get("isPlaying"):
                wanted = "on"
                if miss_level and not missed and state.get("stage", 0) >= 1:
                    wanted = "miss"
                    if mode == "miss" and game.game_time - mode_since > MISS_SECONDS:
                        missed = True  # no miss came: play on
                        wanted = "on"
                if wanted != mode:
                    game.ask("autoplay " + wanted)
                    mode, mode_since = wanted, game.game_time
                game.wait(1)
                continue
            if mode == "miss":
                missed = True  # the stage was lost: the next one is played to win
            tries = tries + 1 if state.get("screens") == last_screens else 0
            last_screens = state.get("screens")
            tapped = tap_menu(game, tries // 3)
            if os.environ.get("SOAK_DEBUG"):
                log("tapped %s with %s" % (tapped, json.dumps({k: state.get(k) for k in ("level", "stage", "life", "screens")})))
            game.wait(0.5)
        rss = game.rss_kb()
        samples.append((done + 1, rss))
        log("level %d done at %.0f s of game time, RSS %d KB" % (target - 1, game.game_time, rss))
    return samples, continues, losses


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("binary")
    parser.add_argument("levels", type=int)
    parser.add_argument("--max-slope-kb", type=float, default=64.0, help="KB per level allowed after the warm-up")
    parser.add_argument("--seed", type=int, default=1)
    args = parser.parse_args()
    if args.levels < 1:
        sys.exit("soak: LEVELS must be 1 or more")

    data = tempfile.mkdtemp(prefix="fruitspin-soak-")
    err_path = os.path.join(data, "stderr.txt")
    started = time.monotonic()
    failures = []
    with open(err_path, "w") as err:
        game = Game(args.binary, os.path.join(data, "data"), args.seed, err)
        try:
            samples, continues, losses = play(game, args.levels, lambda line: print("soak: " + line, flush=True))
            status = game.quit()
            if status != 0:
                failures.append("the game exited with status %d" % status)
        except Exception as e:  # a stuck level, a broken answer, an early end
            failures.append(str(e))
            samples, continues, losses = [], 0, 0
            game.proc.kill()
            game.proc.wait()
    seconds = time.monotonic() - started
    with open(err_path) as err:
        reports = [line.rstrip() for line in err if SANITIZER_MARKS.search(line)]
    if reports:
        failures.append("sanitizer reports:\n  " + "\n  ".join(reports[:20]))
    skip = int(len(samples) * WARM_UP_SHARE)
    growth = slope(samples[skip:])
    print("soak: %d levels in %.0f s (%.1f s a level), %d stages lost, %d continued; "
          "RSS %d KB first, %d KB last, slope %.1f KB/level after %d warm-up levels (bound %.0f)"
          % (len(samples), seconds, seconds / max(len(samples), 1), losses, continues,
             samples[0][1] if samples else 0, samples[-1][1] if samples else 0, growth, skip, args.max_slope_kb))
    if len(samples) >= 10 and growth > args.max_slope_kb:
        failures.append("memory grows %.1f KB per level (bound %.0f)" % (growth, args.max_slope_kb))
    if failures:
        print("soak: FAILED\n" + "\n".join(failures), file=sys.stderr)
        print("soak: the game's standard error is kept in " + err_path, file=sys.stderr)
        sys.exit(1)
    shutil.rmtree(data, ignore_errors=True)
    print("soak: passed")


if __name__ == "__main__":
    main()
