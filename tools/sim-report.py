#!/usr/bin/python3
"""Turns the rows of deepdeck-sim into plots and a short report.

Usage: sim-report.py RUNS.csv [RUNS_B.csv] OUT_DIR [--title TEXT] [--label NAME ...]
       sim-report.py --sweep SWEEP.csv OUT_DIR [--title TEXT]

With one CSV, writes into OUT_DIR: kills.png (the kill-count distribution, the monster's and the
hero's level steps marked), survival.png (the share of runs still alive after each kill), deaths.png
(deaths by monster and by monster level), draws.png and rewards.png (observed shares against the
chances in the balance table, in an appendix), and report.md and report.html with the figures and a
chi-square test of each frequency against its chances. With two CSVs (two tables, as
`make sim-report SIM_TABLE="a.json b.json"` plays them on the same seeds) both are drawn on the same
axes. With --sweep (the file `deepdeck-sim --sweep ... --sweep-csv FILE` writes), sweep.png draws the
mean kills and its 95 % interval against the swept value.

The expected counts come from the rows themselves: deepdeck-sim sums, for every card decision and
every reward, the chance of each kind in the table at that moment (the card chances change with the
hero's level), in the draw_chance_* and reward_chance_* columns.
"""
import argparse
import csv
import html
import math
import pathlib
import re
import sys

import matplotlib

matplotlib.use("Agg")  # files only, no display
import matplotlib.pyplot as plt  # noqa: E402
from matplotlib.ticker import PercentFormatter  # noqa: E402
from scipy import stats  # noqa: E402

CARDS = ["gold", "mana", "heal", "scroll", "monster"]
REWARDS = ["armor", "gold", "heal", "item", "skill", "mana"]
PERCENT = PercentFormatter(1.0, decimals=0)
STYLE = ("body{font-family:sans-serif;max-width:60rem;margin:0 auto;padding:0 1rem;line-height:1.4}"
         "img{max-width:100%;height:auto}table{border-collapse:collapse;margin:1rem 0}"
         "th,td{border:1px solid #bbb;padding:.2rem .6rem}td.n{text-align:right}"
         "figure{margin:1rem 0}figcaption{font-size:.9rem;color:#444}")


def read_csv(path):
    """The rows and the header comment's words (policy, table) of a deepdeck-sim CSV."""
    with open(path, newline="") as f:
        lines = f.read().splitlines()
    meta = {}
    body = []
    for line in lines:
        if line.startswith("#"):
            m = re.search(r"policy (\S+?),", line)
            if m:
                meta["policy"] = m.group(1)
            m = re.search(r"table ([0-9a-f]+)", line)
            if m:
                meta["table"] = m.group(1)
        else:
            body.append(line)
    return list(csv.DictReader(body)), meta


def read_rows(path):
    rows, meta = read_csv(path)
    if not rows:
        sys.exit(f"sim-report: {path} has no rows; run deepdeck-sim --csv {path} first")
    missing = [c for c in ("kills", "death_monster", "death_level", "monster_level", "hero_level") if c not in rows[0]]
    if missing:
        sys.exit(f"sim-report: {path} lacks the columns {', '.join(missing)}; is it deepdeck-sim --csv output?")
    meta.setdefault("policy", rows[0].get("policy", "?"))
    meta.setdefault("table", rows[0].get("table", "?"))
    return rows, meta


def chi_square(observed, expected, names):
    """The test over the kinds the table gives a chance; scaled so both sums agree exactly."""
    kept = [(o, e, n) for o, e, n in zip(observed, expected, names) if e > 0]
    obs = [o for o, _, _ in kept]
    exp = [e for _, e, _ in kept]
    scale = sum(obs) / sum(exp)
    exp = [e * scale for e in exp]
    result = stats.chisquare(obs, exp)
    return result.statistic, result.pvalue, len(kept) - 1


def level_steps(rows, column):
    """The kill counts at which the level in `column` rose: the fewest kills of a run that ended on
    each level above the first."""
    first = {}
    for r in rows:
        level, kills = int(r[column]), int(r["kills"])
        first[level] = min(kills, first.get(level, kills))
    return [first[lv] for lv in sorted(first) if lv > min(first)]


def figures(kills):
    n = len(kills)
    mean = sum(kills) / n
    sd = math.sqrt(sum((k - mean) ** 2 for k in kills) / (n - 1)) if n > 1 else 0
    half = 1.959964 * sd / math.sqrt(n)
    ordered = sorted(kills)

    def point(q):  # the fewest kills that a share q of the runs did not exceed
        return ordered[max(0, math.ceil(q * n - 1e-9) - 1)]

    return {"n": n, "mean": mean, "low": mean - half, "high": mean + half, "median": point(0.5),
            "deciles": [point(d / 10) for d in range(1, 10)], "max": ordered[-1],
            "reached": {k: sum(1 for x in kills if x >= k) / n for k in (10, 20, 30)}}


class Page:
    """The report, written both as Markdown and as HTML from the same calls."""

    def __init__(self, title):
        self.md = [f"# {title}", ""]
        self.html = [f"<h1>{html.escape(title)}</h1>"]

    def heading(self, text):
        self.md += [f"## {text}", ""]
        self.html.append(f"<h2>{html.escape(text)}</h2>")

    def para(self, text):
        self.md += [text, ""]
        self.html.append(f"<p>{html.escape(text)}</p>")

    def picture(self, src, caption):
        self.md += [f"![{caption}]({src})", "", f"*{caption}*", ""]
        self.html.append(f'<figure><img src="{html.escape(src)}" alt="{html.escape(caption)}">'
                         f"<figcaption>{html.escape(caption)}</figcaption></figure>")

    def table(self, head, rows, numeric_from=1):
        self.md += ["| " + " | ".join(head) + " |",
                    "|" + "|".join("---" if i < numeric_from else "---:" for i in range(len(head))) + "|"]
        self.md += ["| " + " | ".join(str(c) for c in row) + " |" for row in rows]
        self.md.append("")
        out = ["<table>", "<thead><tr>" + "".join(f"<th>{html.escape(h)}</th>" for h in head) + "</tr></thead>",
               "<tbody>"]
        for row in rows:
            out.append("<tr>" + "".join(
                f'<td class="n">{html.escape(str(c))}</td>' if i >= numeric_from else f"<td>{html.escape(str(c))}</td>"
                for i, c in enumerate(row)) + "</tr>")
        out += ["</tbody>", "</table>"]
        self.html += out

    def write(self, out, title):
        (out / "report.md").write_text("\n".join(self.md) + "\n")
        (out / "report.html").write_text(
            "<!doctype html>\n<html lang=en>\n<head>\n<meta charset=utf-8>\n"
            '<meta name=viewport content="width=device-width, initial-scale=1">\n'
            f"<title>{html.escape(title)}</title>\n<style>{STYLE}</style>\n</head>\n<body>\n"
            + "\n".join(self.html) + "\n</body>\n</html>\n")


def save(fig, path):
    fig.tight_layout()
    fig.savefig(path, dpi=100)
    plt.close(fig)


def report_runs(args, out):
    sides = []
    for i, path in enumerate(args.inputs):
        rows, meta = read_rows(path)
        label = args.label[i] if args.label and i < len(args.label) else pathlib.Path(path).stem
        sides.append({"rows": rows, "meta": meta, "label": f"{label} (table {meta['table']})",
                      "kills": [int(r["kills"]) for r in rows]})
    policies = sorted({s["meta"]["policy"] for s in sides})
    named = f"policy {', '.join(policies)}; " + "; ".join(s["label"] for s in sides)
    page = Page(args.title)
    page.para(f"Played with {named}.")

    # Kill counts, with the level steps of the first table marked.
    top = max(max(s["kills"]) for s in sides)
    fig, ax = plt.subplots(figsize=(8, 4))
    width = 0.8 / len(sides)
    for i, s in enumerate(sides):
        n = len(s["kills"])
        counts = [0] * (top + 1)
        for k in s["kills"]:
            counts[k] += 1
        ax.bar([k - 0.4 + width * (i + 0.5) for k in range(top + 1)], [c / n for c in counts], width=width,
               label=s["label"])
    first = sides[0]["rows"]
    for j, step in enumerate(level_steps(first, "monster_level")):
        ax.axvline(step - 0.5, color="tab:red", linestyle="--", linewidth=1,
                   label="monster level up" if j == 0 else None)
    for j, step in enumerate(level_steps(first, "hero_level")):
        ax.axvline(step - 0.5, color="tab:green", linestyle=":", linewidth=1.5,
                   label="hero level up" if j == 0 else None)
    ax.set_xlabel("kills in the run")
    ax.set_ylabel("share of runs")
    ax.yaxis.set_major_formatter(PERCENT)
    ax.set_title(f"Kill count ({named})", fontsize=9)
    ax.legend(fontsize=8)
    save(fig, out / "kills.png")

    fig, ax = plt.subplots(figsize=(8, 4))
    for s in sides:
        n = len(s["kills"])
        alive = [sum(1 for k in s["kills"] if k >= x) / n for x in range(top + 1)]
        ax.step(range(top + 1), alive, where="post", label=s["label"])
    ax.set_xlabel("kills")
    ax.set_ylabel("share of runs that reached it")
    ax.yaxis.set_major_formatter(PERCENT)
    ax.set_ylim(0, 1.02)
    ax.set_title(f"Survival by kill ({named})", fontsize=9)
    ax.legend(fontsize=8)
    save(fig, out / "survival.png")

    fig, (left, right) = plt.subplots(1, 2, figsize=(12, 4.5))
    monsters = sorted({(int(r["death_monster"]), r.get("death_monster_name", r["death_monster"]))
                       for s in sides for r in s["rows"]})
    levels = sorted({int(r["death_level"]) for s in sides for r in s["rows"]})
    for i, s in enumerate(sides):
        n = len(s["rows"])
        by_monster = {}
        by_level = {}
        for r in s["rows"]:
            by_monster[int(r["death_monster"])] = by_monster.get(int(r["death_monster"]), 0) + 1
            by_level[int(r["death_level"])] = by_level.get(int(r["death_level"]), 0) + 1
        left.bar([x - 0.4 + width * (i + 0.5) for x in range(len(monsters))],
                 [by_monster.get(m, 0) / n for m, _ in monsters], width=width, label=s["label"])
        right.bar([x - 0.4 + width * (i + 0.5) for x in range(len(levels))], [by_level.get(lv, 0) / n for lv in levels],
                  width=width, label=s["label"])
    left.set_xticks(range(len(monsters)))
    left.set_xticklabels([f"{name} ({m})" for m, name in monsters], rotation=70, ha="right", fontsize=7)
    left.set_xlabel("monster entry that won")
    left.set_ylabel("share of runs")
    left.yaxis.set_major_formatter(PERCENT)
    left.set_title("Deaths by monster entry", fontsize=10)
    right.set_xticks(range(len(levels)))
    right.set_xticklabels([str(lv) for lv in levels])
    right.set_xlabel("monster level at the defeat")
    right.set_ylabel("share of runs")
    right.yaxis.set_major_formatter(PERCENT)
    right.set_title("Deaths by monster level", fontsize=10)
    right.legend(fontsize=8)
    fig.suptitle(f"Deaths ({named})", fontsize=9)
    save(fig, out / "deaths.png")

    page.heading("Kills")
    head = ["figure"] + [s["label"] for s in sides]
    fs = [figures(s["kills"]) for s in sides]
    rows = [["runs"] + [f["n"] for f in fs],
            ["mean"] + [f"{f['mean']:.2f}" for f in fs],
            ["95 % interval of the mean"] + [f"{f['low']:.2f} to {f['high']:.2f}" for f in fs],
            ["median"] + [f["median"] for f in fs],
            ["deciles (10 % to 90 %)"] + [" ".join(str(d) for d in f["deciles"]) for f in fs],
            ["max"] + [f["max"] for f in fs]]
    rows += [[f"reached {k} kills"] + [f"{100 * f['reached'][k]:.1f} %" for f in fs] for k in (10, 20, 30)]
    page.table(head, rows)
    steps_m = level_steps(first, "monster_level")
    steps_h = level_steps(first, "hero_level")
    page.para("Level steps marked on the kill plot (from the rows of the first table): the monster's level rises at "
              f"{', '.join(map(str, steps_m[:6])) or 'none'} kills, the hero's at "
              f"{', '.join(map(str, steps_h[:6])) or 'none'}.")
    page.picture("kills.png", "Kill-count distribution, level steps marked")
    page.picture("survival.png", "Survival by kill")
    page.picture("deaths.png", "Deaths by monster entry (left) and by monster level (right)")

    page.heading("Appendix: the dice against the table")
    page.para("A self-check of the simulator: each card decision and each reward against the chances the table "
              "gives it at that moment. A p-value below 0.01 would mean the draws do not follow the table.")
    for s in sides:
        for name, kinds, observed_col, expected_col, picture in (
            ("Card draws", CARDS, "draws_", "draw_chance_", "draws"),
            ("Rewards", REWARDS, "rewards_", "reward_chance_", "rewards"),
        ):
            rows_ = s["rows"]
            observed = [sum(int(r[observed_col + k]) for r in rows_) for k in kinds]
            expected = [sum(float(r[expected_col + k]) for r in rows_) for k in kinds]
            statistic, p, dof = chi_square(observed, expected, kinds)
            suffix = "" if len(sides) == 1 else f"-{sides.index(s) + 1}"
            fig, ax = plt.subplots(figsize=(8, 4))
            total_o = sum(observed) or 1
            total_e = sum(expected) or 1
            xs = range(len(kinds))
            ax.bar([x - 0.2 for x in xs], [o / total_o for o in observed], width=0.4, label="observed")
            ax.bar([x + 0.2 for x in xs], [e / total_e for e in expected], width=0.4, label="table")
            ax.set_xticks(list(xs))
            ax.set_xticklabels(kinds)
            ax.set_ylabel("share")
            ax.yaxis.set_major_formatter(PERCENT)
            ax.set_title(f"{name}, {s['label']}, policy {s['meta']['policy']}: observed against the table "
                         f"(p = {p:.3g})", fontsize=9)
            ax.legend()
            save(fig, out / f"{picture}{suffix}.png")
            page.heading(f"{name}: {s['label']}")
            page.table(["kind", "observed", "expected", "observed share", "table share"],
                       [[k, o, f"{e:.1f}", f"{100 * o / total_o:.1f} %", f"{100 * e / total_e:.1f} %"]
                        for k, o, e in zip(kinds, observed, expected)])
            verdict = "consistent with the table" if p >= 0.01 else "NOT consistent with the table"
            page.para(f"Chi-square {statistic:.2f} on {dof} degrees of freedom, p = {p:.3g}: {verdict}.")
            page.picture(f"{picture}{suffix}.png", f"{name} against the table")
            print(f"sim-report: {s['label']}: {name}: chi-square {statistic:.2f} (dof {dof}), p = {p:.3g}")
    page.write(out, args.title)
    print(f"sim-report: wrote {out}/report.md, report.html and the plots")


def report_sweep(args, out):
    rows, meta = read_csv(args.sweep)
    if not rows or "mean_low" not in rows[0]:
        sys.exit(f"sim-report: {args.sweep} is not a sweep; write one with deepdeck-sim --sweep ... --sweep-csv FILE")
    with open(args.sweep) as f:
        first = f.readline()
    m = re.match(r"# deepdeck-sim sweep of (\S+): policy (\S+?),", first)
    field, policy = (m.group(1), m.group(2)) if m else ("the value", "?")
    values = [r["value"] for r in rows]
    numeric = all(re.fullmatch(r"-?\d+(\.\d+)?", v) for v in values)
    xs = [float(v) for v in values] if numeric else list(range(len(values)))
    means = [float(r["mean"]) for r in rows]
    lows = [m_ - float(r["mean_low"]) for m_, r in zip(means, rows)]
    highs = [float(r["mean_high"]) - m_ for m_, r in zip(means, rows)]
    fig, ax = plt.subplots(figsize=(8, 4))
    ax.errorbar(xs, means, yerr=[lows, highs], fmt="o-", capsize=4, label="mean kills, 95 % interval")
    if not numeric:
        ax.set_xticks(xs)
        ax.set_xticklabels(values)
    ax.set_xlabel(field)
    ax.set_ylabel("kills per run")
    ax.set_title(f"Mean kills against {field} (policy {policy}, {rows[0]['runs']} runs a value)", fontsize=9)
    ax.legend(fontsize=8)
    save(fig, out / "sweep.png")
    page = Page(args.title)
    page.para(f"A sweep of {field}, policy {policy}, {rows[0]['runs']} runs a value.")
    page.table([field, "mean kills", "95 % interval", "median", "reached 10", "reached 20", "minutes", "table"],
               [[r["value"], f"{float(r['mean']):.2f}", f"{float(r['mean_low']):.2f} to {float(r['mean_high']):.2f}",
                 r["median"], f"{100 * float(r['reached_10']):.1f} %", f"{100 * float(r['reached_20']):.1f} %",
                 f"{float(r['minutes']):.1f}", r["table"]] for r in rows])
    page.picture("sweep.png", f"Mean kills against {field}")
    page.write(out, args.title)
    print(f"sim-report: wrote {out}/report.md, report.html and sweep.png")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("paths", nargs="+", help="RUNS.csv [RUNS_B.csv] OUT_DIR, or OUT_DIR with --sweep")
    parser.add_argument("--title", default="deepdeck-sim report")
    parser.add_argument("--label", action="append", help="a name for each CSV, in order (default: its file name)")
    parser.add_argument("--sweep", help="a sweep's CSV (deepdeck-sim --sweep-csv)")
    args = parser.parse_intermixed_args()
    out = pathlib.Path(args.paths[-1])
    args.inputs = args.paths[:-1]
    if args.sweep is None and not 1 <= len(args.inputs) <= 2:
        parser.error("give one or two CSV files of runs, then the output folder")
    if args.sweep is not None and args.inputs:
        parser.error("with --sweep, give only the output folder")
    out.mkdir(parents=True, exist_ok=True)
    if args.sweep is not None:
        report_sweep(args, out)
    else:
        report_runs(args, out)


if __name__ == "__main__":
    main()
