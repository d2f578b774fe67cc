#!/usr/bin/env python3
"""Summarise rounds of the crawl benchmark harness.

    rounds.py [--ratio A/B ...] REPORT...

Each REPORT is one round's markdown report of the harness's bench.sh: one table per size
("### N pages"), a row per crawler with its pages found, wall time, peak RSS and CPU time.
Prints, per size, every crawler's wall time in each round, the median and the spread, its
ratio to the floor (floor-curl) of the same round, its CPU time a page; then, with two sizes
or more, each crawler's ratio of the largest size's wall time to the smallest's in each
round; and each --ratio A/B (crawler A's wall time over B's) per round.
"""

import re
import statistics
import sys

FLOOR = "floor-curl"


def read_round(path):
    """{size: {crawler: {"wall":, "cpu":, "rss":, "found":}}} of one report."""
    sizes, size = {}, None
    with open(path, encoding="utf-8", errors="replace") as report:
        for line in report:
            heading = re.match(r"### (\d+) pages", line)
            if heading:
                size = int(heading.group(1))
                sizes[size] = {}
                continue
            cells = [cell.strip() for cell in line.strip().strip("|").split("|")]
            if size is None or len(cells) < 7 or not re.match(r"^[\d.]+$", cells[3] or "x"):
                continue
            number = lambda text: float(text) if re.match(r"^[\d.]+$", text) else None
            sizes[size][cells[0]] = {"found": number(cells[2]), "wall": number(cells[3]),
                                     "rss": number(cells[5]), "cpu": number(cells[6])}
    return sizes


def figures(values, digits=2):
    return ", ".join(f"{v:.{digits}f}" for v in values)


def summarise(rounds, ratios):
    sizes = sorted({size for one in rounds for size in one})
    out = [f"{len(rounds)} round(s); wall times in seconds, each round's crawlers side by side.", ""]
    for size in sizes:
        crawlers = [c for c in rounds[0].get(size, {})]
        out += [f"### {size} pages", "",
                "| crawler | wall s, each round | median | spread | / floor, each round | "
                "median / floor | CPU us a page (median) | peak RSS MB (max) | pages found (min) |",
                "|---|---|---|---|---|---|---|---|---|"]
        for crawler in crawlers:
            runs = [one[size][crawler] for one in rounds if crawler in one.get(size, {})]
            walls = [run["wall"] for run in runs if run["wall"] is not None]
            floors = [one[size][FLOOR]["wall"] for one in rounds
                      if crawler in one.get(size, {}) and FLOOR in one[size]]
            to_floor = [w / f for w, f in zip(walls, floors) if f]
            cpu = [run["cpu"] for run in runs if run["cpu"] is not None]
            rss = [run["rss"] for run in runs if run["rss"] is not None]
            found = [run["found"] for run in runs if run["found"] is not None]
            if not walls:
                continue
            out.append(
                f"| {crawler} | {figures(walls)} | {statistics.median(walls):.2f} | "
                f"{min(walls):.2f}-{max(walls):.2f} | {figures(to_floor)} | "
                f"{statistics.median(to_floor) if to_floor else float('nan'):.2f} | "
                f"{statistics.median(cpu) / size * 1e6 if cpu else float('nan'):.0f} | "
                f"{max(rss) if rss else float('nan'):.0f} | {min(found) if found else 0:.0f} |")
        out.append("")
    if len(sizes) >= 2:
        small, large = sizes[0], sizes[-1]
        out += [f"### {large} pages against {small}, wall time, each round", ""]
        for crawler in rounds[0].get(large, {}):
            per_round = [one[large][crawler]["wall"] / one[small][crawler]["wall"]
                         for one in rounds if crawler in one.get(large, {})
                         and crawler in one.get(small, {}) and one[small][crawler]["wall"]]
            out.append(f"- {crawler}: {figures(per_round)}")
        out.append("")
    for ratio in ratios:
        a, b = ratio.split("/", 1)
        out += [f"### {a} / {b}, wall time, each round", ""]
        for size in sizes:
            per_round = [one[size][a]["wall"] / one[size][b]["wall"] for one in rounds
                         if a in one.get(size, {}) and b in one.get(size, {})
                         and one[size][b]["wall"]]
            if per_round:
                out.append(f"- {size} pages: {figures(per_round)} (median "
                           f"{statistics.median(per_round):.2f})")
        out.append("")
    return "\n".join(out)


def main(argv):
    ratios, reports = [], []
    while argv:
        arg = argv.pop(0)
        if arg == "--ratio":
            ratios.append(argv.pop(0))
        else:
            reports.append(arg)
    if not reports:
        sys.exit(__doc__)
    print(summarise([read_round(path) for path in reports], ratios))


if __name__ == "__main__":
    main(sys.argv[1:])
