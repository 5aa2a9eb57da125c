#!/usr/bin/python3
"""Turns the rows of deepdeck-sim into plots and a short report.

Usage: sim-report.py RUNS.csv OUT_DIR [--title TEXT]

Writes into OUT_DIR: kills.png (the kill-count distribution), survival.png (the share of runs still
alive after each kill), deaths.png (deaths by monster and by monster level), draws.png and
rewards.png (observed frequencies against the chances in the balance table), and report.md and
report.html with the figures and a chi-square test of each frequency against its chances.

The expected counts come from the rows themselves: deepdeck-sim sums, for every card decision and
every reward, the chance of each kind in the table at that moment (the card chances change with the
hero's level), in the draw_chance_* and reward_chance_* columns.
"""
import argparse
import csv
import html
import pathlib
import sys

import matplotlib

matplotlib.use("Agg")  # files only, no display
import matplotlib.pyplot as plt  # noqa: E402
from scipy import stats  # noqa: E402

CARDS = ["gold", "mana", "heal", "scroll", "monster"]
REWARDS = ["armor", "gold", "heal", "item", "skill", "mana"]


def read_rows(path):
    with open(path, newline="") as f:
        rows = list(csv.DictReader(f))
    if not rows:
        sys.exit(f"sim-report: {path} has no rows; run deepdeck-sim --csv {path} first")
    missing = [c for c in ("kills", "death_monster", "death_level") if c not in rows[0]]
    if missing:
        sys.exit(f"sim-report: {path} lacks the columns {', '.join(missing)}; is it deepdeck-sim --csv output?")
    return rows


def chi_square(observed, expected, names):
    """The test over the kinds the table gives a chance; scaled so both sums agree exactly."""
    kept = [(o, e, n) for o, e, n in zip(observed, expected, names) if e > 0]
    obs = [o for o, _, _ in kept]
    exp = [e for _, e, _ in kept]
    scale = sum(obs) / sum(exp)
    exp = [e * scale for e in exp]
    result = stats.chisquare(obs, exp)
    return result.statistic, result.pvalue, len(kept) - 1


def bar_against(ax, names, observed, expected, title):
    total_o = sum(observed) or 1
    total_e = sum(expected) or 1
    xs = range(len(names))
    ax.bar([x - 0.2 for x in xs], [o / total_o for o in observed], width=0.4, label="observed")
    ax.bar([x + 0.2 for x in xs], [e / total_e for e in expected], width=0.4, label="table")
    ax.set_xticks(list(xs))
    ax.set_xticklabels(names)
    ax.set_ylabel("share")
    ax.set_title(title)
    ax.legend()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("runs")
    parser.add_argument("out")
    parser.add_argument("--title", default="deepdeck-sim report")
    args = parser.parse_args()
    rows = read_rows(args.runs)
    out = pathlib.Path(args.out)
    out.mkdir(parents=True, exist_ok=True)

    kills = [int(r["kills"]) for r in rows]
    n = len(kills)
    top = max(kills)
    counts = [0] * (top + 1)
    for k in kills:
        counts[k] += 1

    fig, ax = plt.subplots(figsize=(8, 4))
    ax.bar(range(top + 1), [c / n for c in counts])
    ax.set_xlabel("kills in the run")
    ax.set_ylabel("share of runs")
    ax.set_title(f"Kill count ({n} runs)")
    fig.tight_layout()
    fig.savefig(out / "kills.png", dpi=100)
    plt.close(fig)

    alive = []
    remaining = n
    for k in range(top + 1):
        alive.append(remaining / n)
        remaining -= counts[k]
    fig, ax = plt.subplots(figsize=(8, 4))
    ax.step(range(top + 1), alive, where="post")
    ax.set_xlabel("kills")
    ax.set_ylabel("share of runs that reached it")
    ax.set_title("Survival by kill")
    ax.set_ylim(0, 1.02)
    fig.tight_layout()
    fig.savefig(out / "survival.png", dpi=100)
    plt.close(fig)

    by_monster = {}
    by_level = {}
    for r in rows:
        by_monster[int(r["death_monster"])] = by_monster.get(int(r["death_monster"]), 0) + 1
        by_level[int(r["death_level"])] = by_level.get(int(r["death_level"]), 0) + 1
    fig, (left, right) = plt.subplots(1, 2, figsize=(11, 4))
    ms = sorted(by_monster)
    left.bar([str(m) for m in ms], [by_monster[m] / n for m in ms])
    left.set_xlabel("monster entry")
    left.set_ylabel("share of deaths")
    left.set_title("Deaths by monster")
    ls = sorted(by_level)
    right.bar([str(lv) for lv in ls], [by_level[lv] / n for lv in ls])
    right.set_xlabel("monster level")
    right.set_title("Deaths by monster level")
    fig.tight_layout()
    fig.savefig(out / "deaths.png", dpi=100)
    plt.close(fig)

    tests = []
    for name, kinds, observed_col, expected_col in (
        ("Card draws", CARDS, "draws_", "draw_chance_"),
        ("Rewards", REWARDS, "rewards_", "reward_chance_"),
    ):
        observed = [sum(int(r[observed_col + k]) for r in rows) for k in kinds]
        expected = [sum(float(r[expected_col + k]) for r in rows) for k in kinds]
        statistic, p, dof = chi_square(observed, expected, kinds)
        tests.append((name, kinds, observed, expected, statistic, p, dof))
        fig, ax = plt.subplots(figsize=(8, 4))
        bar_against(ax, kinds, observed, expected, f"{name}: observed against the table (p = {p:.3g})")
        fig.tight_layout()
        fig.savefig(out / ("draws.png" if name == "Card draws" else "rewards.png"), dpi=100)
        plt.close(fig)

    mean = sum(kills) / n
    median = sorted(kills)[n // 2]
    lines = [f"# {args.title}", "", f"{n} runs; kills: mean {mean:.2f}, median {median}, max {top}.", ""]
    for picture, caption in (("kills.png", "Kill-count distribution"), ("survival.png", "Survival by kill"),
                             ("deaths.png", "Deaths by monster and level")):
        lines += [f"![{caption}]({picture})", ""]
    for name, kinds, observed, expected, statistic, p, dof in tests:
        lines += [f"## {name}", "", "| kind | observed | expected |", "|---|---:|---:|"]
        lines += [f"| {k} | {o} | {e:.1f} |" for k, o, e in zip(kinds, observed, expected)]
        verdict = "consistent with the table" if p >= 0.01 else "NOT consistent with the table"
        lines += ["", f"Chi-square {statistic:.2f} on {dof} degrees of freedom, p = {p:.3g}: {verdict}.", "",
                  f"![{name}]({'draws.png' if name == 'Card draws' else 'rewards.png'})", ""]
    markdown = "\n".join(lines)
    (out / "report.md").write_text(markdown + "\n")
    body = []
    for line in lines:
        if line.startswith("# "):
            body.append(f"<h1>{html.escape(line[2:])}</h1>")
        elif line.startswith("## "):
            body.append(f"<h2>{html.escape(line[3:])}</h2>")
        elif line.startswith("!["):
            alt, src = line[2:].split("](")
            body.append(f'<p><img src="{html.escape(src[:-1])}" alt="{html.escape(alt)}"></p>')
        elif line.startswith("|---"):
            continue
        elif line.startswith("|"):
            cells = [c.strip() for c in line.strip("|").split("|")]
            tag = "th" if cells[0] == "kind" else "td"
            body.append("<tr>" + "".join(f"<{tag}>{html.escape(c)}</{tag}>" for c in cells) + "</tr>")
        elif line:
            body.append(f"<p>{html.escape(line)}</p>")
    page = "\n".join(body).replace("</p>\n<tr>", "</p>\n<table><tr>").replace("</tr>\n<p>", "</tr></table>\n<p>")
    (out / "report.html").write_text(
        f"<!doctype html><meta charset=utf-8><title>{html.escape(args.title)}</title>\n{page}\n")
    print(f"sim-report: wrote {out}/report.md, report.html and five plots")
    for name, *_rest, statistic, p, dof in tests:
        print(f"sim-report: {name}: chi-square {statistic:.2f} (dof {dof}), p = {p:.3g}")


if __name__ == "__main__":
    main()
