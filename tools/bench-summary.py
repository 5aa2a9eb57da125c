#!/usr/bin/env python3
"""bench-summary.py OUTPUT [WEB_OUTPUT]: the figures of a `make bench` run, each beside its yardstick.

Reads what the benchmarks printed (make bench keeps it in build/release/bench/output.txt) and prints
the lines of the desktop's own figures, then one table of the figures that have goals: each beside
its bare baseline from the same run (the bare window, the bare page, plain SQLite, the driver without
--record), its goal, and whether the goal is met. The web page's start comes from what `make
bench-web` printed (build/web-bench/output.txt, the second argument) where a run left it; its age is
said, as it is another run.
"""
import os
import re
import sys
import time


def ms(text, name):
    # A Google Benchmark line: name, wall time, unit, CPU time, unit, iterations.
    m = re.search(r"^%s\s+([\d.]+) (ns|us|ms|s)\b" % re.escape(name), text, re.M)
    if not m:
        return None
    scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[m.group(2)]
    return float(m.group(1)) * scale


def writes(text, label):
    # median, p99, max (us), commits per frame, us per committed frame
    m = re.search(re.escape(label) + r"\s+\d+ writes: median\s+([\d.]+) us\s+p99\s+([\d.]+) us\s+max\s+([\d.]+) us"
                  r".*?commits per frame ([\d.]+)\s+per committed frame ([\d.]+) us", text)
    return tuple(float(x) for x in m.groups()) if m else None


def met(ok):
    return "met" if ok else "MISSED"


def first_frames(text, rows):
    # FirstFrameBench: "first frame, with a sound device (dummy)   bare 130.9 ms (...)  game 162.0 ms (...)
    # game/bare 1.26 (...)  +31.1 ms (goal 50): met"
    for label, what in (("first frame, with a sound device", "desktop first frame, a sound device (dummy)"),
                        ("first frame, no sound device", "desktop first frame, no sound device (ALSA fails)")):
        m = re.search(re.escape(label) + r".*?bare\s+([\d.]+) ms.*?game\s+([\d.]+) ms.*?game/bare ([\d.]+).*?"
                      r"\+(-?[\d.]+) ms \(goal ([\d.]+)\)", text)
        if m:
            bare, game, ratio, behind, goal = (float(x) for x in m.groups())
            rows.append((what, "%.1f ms (%.2fx, +%.1f ms)" % (game, ratio, behind), "%.1f ms" % bare,
                         "+%.0f ms" % goal, met(behind <= goal)))
        else:
            rows.append((what, "not in this run", "", "+50 ms", "-"))


def web(path, rows):
    goals = ("<= 120 ms and <= 3.2x the bare page", "<= 17 ms each", "<= 1.2 MB")
    names = ("web first frame, first visit (median)", "web frames 2 and 3 (medians)", "web download, gzipped")
    if not path or not os.path.exists(path):
        for name, goal in zip(names, goals):
            rows.append((name, "not in this run (make bench-web leaves build/web-bench/output.txt)", "", goal, "-"))
        return
    age = (time.time() - os.path.getmtime(path)) / 60
    sites = {}
    current = None
    for line in open(path, encoding="utf-8", errors="replace"):
        m = re.match(r"^(\S+)\s+first frame: median (\d+) ms", line)
        if m:
            current = sites.setdefault(m.group(1), {})
            current["first"] = float(m.group(2))
            continue
        if current is None or not line.startswith(" "):
            continue
        for key, pattern in (("second", r"frame 2: median (\d+) ms"), ("third", r"frame 3: median (\d+) ms"),
                             ("download", r"download ([\d.]+) MB gzipped")):
            m = re.search(pattern, line)
            if m:
                current[key] = float(m.group(1))
    game, bare = sites.get("game", {}), sites.get("bare", {})
    note = " (make bench-web, %.0f min before)" % age
    if "first" in game and "first" in bare:
        ratio = game["first"] / bare["first"]
        rows.append((names[0] + note, "%.0f ms (%.2fx)" % (game["first"], ratio), "%.0f ms" % bare["first"],
                     goals[0], met(game["first"] <= 120 and ratio <= 3.2)))
    else:
        rows.append((names[0], "not in %s" % path, "", goals[0], "-"))
    if "second" in game and "third" in game:
        rows.append((names[1], "%.0f and %.0f ms" % (game["second"], game["third"]),
                     "%s and %s ms" % (bare.get("second", "-"), bare.get("third", "-")), goals[1],
                     met(max(game["second"], game["third"]) <= 17)))
    else:
        rows.append((names[1], "not measured by this bench-web", "", goals[1], "-"))
    if "download" in game:
        rows.append((names[2], "%.2f MB" % game["download"], "%.2f MB" % bare.get("download", float("nan")),
                     goals[2], met(game["download"] <= 1.2)))
    else:
        rows.append((names[2], "not measured by this bench-web", "", goals[2], "-"))


def idle(text, rows):
    # DesktopBench: "desktop: idle 10 s on the title page, STATE: game 0.008 % of a core, 15 wake-ups; bare window
    # 0.002 %, 3 wake-ups; goal ..." or "... STATE: not measured: WHY"
    found = False
    for m in re.finditer(r"^desktop: idle (\d+) s on the title page, (.*?): (?:game ([\d.]+) % of a core, (\d+) "
                         r"wake-ups; (?:bare window ([\d.]+) %, (\d+) wake-ups|(.*?));.*|not measured: (.*))$", text, re.M):
        found = True
        seconds, state, cpu, wakeups, bare_cpu, bare_wakeups, bare_missing, missing = m.groups()
        what = "idle %s s on the title page, %s" % (seconds, state)
        if missing:
            rows.append((what, "not measured: " + missing, "", "<= 0.02 %, <= 5 wake-ups", "-"))
            continue
        bare = "%s %%, %s wake-ups" % (bare_cpu, bare_wakeups) if bare_cpu else bare_missing
        rows.append((what, "%s %%, %s wake-ups" % (cpu, wakeups), bare, "<= 0.02 %, <= 5 wake-ups",
                     met(float(cpu) <= 0.02 and int(wakeups) <= 5)))
    if not found:
        rows.append(("idle on the title page", "not in this run", "", "<= 0.02 %, <= 5 wake-ups", "-"))


def battle(text, rows):
    m = re.search(r"^desktop: presents in the real window during a battle, (\d+) series: game ([\d.]+) to ([\d.]+) a "
                  r"second \(bare ([\d.]+) to ([\d.]+)\).*?gap p99 worst ([\d.]+) ms \(bare ([\d.]+) ms\)", text, re.M)
    if m:
        n, lo, hi, blo, bhi, gap, bgap = m.groups()
        rows.append(("presents a second in a battle, real window (%s series)" % n, "%s to %s" % (lo, hi),
                     "%s to %s" % (blo, bhi), "60 +- 0.5", met(float(lo) >= 59.5 and float(hi) <= 60.5)))
        rows.append(("gap between presents p99, worst series", "%s ms" % gap, "%s ms" % bgap, "<= 18 ms",
                     met(float(gap) <= 18)))
    else:
        rows.append(("presents a second in a battle, real window", "not in this run", "", "60 +- 0.5", "-"))
    for which in ("whole process", "main thread"):
        m = re.search(r"^desktop: CPU per present in the real window, %s, worst of (\d+) series: game p50 (\d+) us, "
                      r"p99 (\d+) us; bare p50 (\d+) us, p99 (\d+) us; p99 game/bare ([\d.]+)x \(best series ([\d.]+)x\)"
                      % which, text, re.M)
        what = "CPU per present in a battle, %s, p50 / p99" % which
        if m:
            n, g50, g99, b50, b99, worst, best = m.groups()
            rows.append((what + ", worst of %s series" % n, "%s / %s us (%sx; best series %sx)" % (g50, g99, worst, best),
                         "%s / %s us" % (b50, b99), "p99 <= 2x the bare", met(float(worst) <= 2)))
        else:
            rows.append((what, "not in this run", "", "p99 <= 2x the bare", "-"))


def store(text, rows):
    for pace, store_label, plain_label in (
            ("flat out", "store: setInt + commitFrame", "plain SQLite: one transaction each"),
            ("at 60 fps", "store at 60 fps: setInt + commitFrame", "plain SQLite at 60 fps: one transaction")):
        s, p = writes(text, store_label), writes(text, plain_label)
        what = "store, a frame writing a value, %s: commits a frame, time per committed frame, p99" % pace
        if s and p:
            rows.append((what, "%.3f, %.1f us, %.1f us" % (s[3], s[4], s[1]),
                         "plain SQLite %.3f, %.1f us, %.1f us" % (p[3], p[4], p[1]), "1 commit a frame",
                         met(abs(s[3] - 1) < 0.0005)))
        else:
            rows.append((what, "not in this run", "", "1 commit a frame", "-"))
    m = re.search(r"^driver: (\d+) commands.*?without --record median ([\d.]+) s.*?with --record median ([\d.]+) s.*?"
                  r"([\d.]+)x \(goal", text, re.M)
    what = "driver, 100,000 commands, with --record (median)"
    if m:
        n, plain, recorded, ratio = m.groups()
        rows.append((what, "%s s (%sx)" % (recorded, ratio), "%s s without" % plain, "<= 1.3x",
                     met(float(ratio) <= 1.3)))
    else:
        rows.append((what, "not in this run", "", "<= 1.3x", "-"))


def table(rows):
    head = ("figure", "game", "beside it (same run)", "goal", "")
    widths = [max(len(r[i]) for r in rows + [head]) for i in range(5)]
    line = lambda r: "| " + " | ".join(c.ljust(w) for c, w in zip(r, widths)) + " |"
    print(line(head))
    print("|" + "|".join("-" * (w + 2) for w in widths) + "|")
    for r in rows:
        print(line(r))


def main():
    text = open(sys.argv[1], encoding="utf-8", errors="replace").read()
    web_output = sys.argv[2] if len(sys.argv) > 2 else None
    print("summary of make bench")
    try:
        load = open("/proc/loadavg").read().split()[:3]
        print("  the machine: %d cores, load average now %s" % (os.cpu_count(), " ".join(load)))
    except OSError:
        pass
    for line in text.splitlines():
        if line.startswith(("first frame,", "peak RSS", "desktop: ")):
            print("  " + line)
    for line in text.splitlines():
        if line.startswith("driver: "):
            print("  " + line)
    effects = ms(text, "renderEffects")
    longest = ms(text, "renderLongestEffect")
    prepare = ms(text, "preparePieces")
    stream = ms(text, "streamOneSecondOfEachPiece")
    whole = ms(text, "renderWholePieces")
    if None not in (effects, longest, prepare, stream, whole):
        print("  sound bank: all 60 effects %.1f ms (the longest %.2f ms, made when first played); "
              "preparing the 6 pieces %.0f ms on a worker (the whole render %.0f ms, ratio %.2f); "
              "streaming the music %.2f%% of a core" % (effects, longest, prepare, whole, prepare / whole,
                                                        stream / 6000 * 100))
    rows = []
    first_frames(text, rows)
    web(web_output, rows)
    idle(text, rows)
    battle(text, rows)
    store(text, rows)
    print()
    table(rows)


if __name__ == "__main__":
    main()
