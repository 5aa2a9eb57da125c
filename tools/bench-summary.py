#!/usr/bin/env python3
"""bench-summary.py OUTPUT: the figures of a `make bench` run, each beside its yardstick.

Reads what the benchmarks printed (make bench keeps it in build/release/bench/output.txt) and prints
the store against plain SQLite and the sound bank's costs; FirstFrameBench prints its own ratios and
DesktopBench its own figures (the start step by step, the idle loop, the presents of a battle), which
are repeated here.
"""
import re
import sys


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


def main():
    text = open(sys.argv[1], encoding="utf-8", errors="replace").read()
    print("summary of make bench")
    for line in text.splitlines():
        if line.startswith(("first frame,", "peak RSS", "desktop: ")):
            print("  " + line)
    for pace, store_label, plain_label in (
            ("flat out", "store: setInt + commitFrame", "plain SQLite: one transaction each"),
            ("at 60 fps", "store at 60 fps: setInt + commitFrame", "plain SQLite at 60 fps: one transaction")):
        store = writes(text, store_label)
        plain = writes(text, plain_label)
        if store and plain:
            print("  store write %-9s %.3f commits a frame, %.1f us per committed frame, median %.1f / p99 %.1f / max "
                  "%.1f us;  plain SQLite, the same commits: %.3f, %.1f us, %.1f / %.1f / %.1f us;  store/plain %.2f "
                  "per committed frame, %.2f / %.2f / %.2f"
                  % ((pace, store[3], store[4]) + store[:3] + (plain[3], plain[4]) + plain[:3] +
                     (store[4] / plain[4],) + tuple(s / p for s, p in zip(store[:3], plain[:3]))))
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


if __name__ == "__main__":
    main()
