#!/usr/bin/env python3
"""Makes the benchmark table of docs/benchmarks.md from bench/RESULTS.md.

    bench/readme_table.py [--results FILE] [--readme FILE]     # rewrite the document's table
    bench/readme_table.py --check                              # fail if the document's differs

The document shows the headline rows of the results table and every row whose target is not met,
each with its target and status, under the run's commit, date, machine and load, and says how
a ratio is formed. Its table stands between two marker comments, which this script keeps.
"""

import argparse
import re
import sys
from pathlib import Path

SOURCE = Path(__file__).resolve().parent.parent
BEGIN = "<!-- benchmark table: made by bench/readme_table.py from bench/RESULTS.md -->"
END = "<!-- end of the benchmark table -->"

# The rows the document always shows, by the start of their measurement text in RESULTS.md.
HEADLINES = [
    "start-up: greetecho, one line",
    "start-up: peer: the dialogue in C++ iostreams, one line",
    "throughput: meancalc,",
    "throughput: peer: awk,",
    "instructions: meancalc, user instructions per number",
    "early end: meancalc,",
    "scaling: greetecho, a 16 MiB line",
    "scaling: greetrelay, a 64 MiB line",
    "scaling: greetecho, peak memory per byte of the line at",
    "scaling: greetrelay, peak memory per byte of the line at",
    "micro: BM_FormatRealField/5/2/0",
    "micro: ConvertRealToken/17 digits",
    "micro: ConvertIntegerToken/10 digits",
]
# The run's particulars, as bench/run writes them above its table.
PARTICULARS = ["Commit", "Date", "Machine", "Load"]
# A status that says the target is met; any other non-empty status is a miss.
MET = {"met", "faster"}
RATIO_SENTENCE = (
    "A ratio is formed round by round: in each round the program and what it is compared with "
    "run one after the other, and the ratio shown is the median of those rounds' ratios, not "
    "the quotient of the two medians beside it{example}.")
UNITS = {"ns": 1e-9, "µs": 1e-6, "ms": 1e-3, "s": 1.0}


class ResultsError(Exception):
    pass


def cells(line):
    return [cell.strip() for cell in line.strip().strip("|").split("|")]


def read_results(path):
    """The run's particulars and the rows of the first table of bench/run's section."""
    lines = path.read_text().splitlines()
    particulars = {}
    for line in lines:
        if line.startswith("## "):
            break
        match = re.match(r"^(\w+): (.*)$", line)
        if match and match.group(1) in PARTICULARS:
            particulars[match.group(1)] = match.group(2).rstrip(".")
    missing = [name for name in PARTICULARS if name not in particulars]
    if missing:
        raise ResultsError(f"{path}: no {', '.join(missing)} line above the table (bench/run "
                           "writes them)")
    start = next((i for i, line in enumerate(lines) if line.startswith("| measurement |")), None)
    if start is None:
        raise ResultsError(f"{path}: no table of measurements")
    head = cells(lines[start])
    rows = []
    for line in lines[start + 2:]:
        if not line.startswith("|"):
            break
        rows.append(dict(zip(head, cells(line))))
    return particulars, rows


def chosen_rows(rows):
    chosen = []
    for start in HEADLINES:
        matching = [row for row in rows if row["measurement"].startswith(start)]
        if not matching:
            raise ResultsError(f"no row of RESULTS.md starts with {start!r}: a headline of "
                               "bench/readme_table.py that the results no longer have")
        chosen += [row for row in matching if row not in chosen]
    chosen += [row for row in rows if row.get("", "") and row[""] not in MET
               and row not in chosen]
    order = {id(row): index for index, row in enumerate(rows)}
    return sorted(chosen, key=lambda row: order[id(row)])


def seconds(text):
    """The duration at the end of a cell ("floor 356.1 ms", "1.53 s"), or None."""
    match = re.search(r"(-?[\d.]+) (ns|µs|ms|s)$", text)
    return float(match.group(1)) * UNITS[match.group(2)] if match else None


def ratio_example(rows):
    """Where the two differ most among the rows shown: the medians, their quotient and the
    ratio, as an example of the sentence on ratios; empty when they nowhere differ by 0.02."""
    best = None
    for row in rows:
        ours, theirs = seconds(row["median"]), seconds(row["compared with (median)"])
        match = re.fullmatch(r"([\d.]+)×", row["ratio"])
        if not ours or not theirs or not match:
            continue
        quotient, ratio = ours / theirs, float(match.group(1))
        if abs(ratio - quotient) >= 0.02 and (best is None or abs(ratio - quotient) > best[0]):
            best = (abs(ratio - quotient), row, quotient)
    if best is None:
        return ""
    _, row, quotient = best
    against = row["compared with (median)"]
    return (f" (in the row “{row['measurement']}”, {row['median']} against {against} is a "
            f"quotient of {quotient:.2f}, and {row['ratio']} round by round)")


def table(particulars, rows):
    lines = [
        BEGIN,
        f"Latest run: commit {particulars['Commit']}, {particulars['Date']}; "
        f"{particulars['Machine']}; load average {particulars['Load']}.",
        "",
        "| measurement | median | compared with (median) | ratio | target | status |",
        "|---|---|---|---|---|---|",
    ]
    for row in rows:
        status = row.get("", "")
        lines.append("| " + " | ".join([row["measurement"], row["median"],
                                         row["compared with (median)"], row["ratio"],
                                         row["target"], status or "no target"]) + " |")
    lines += ["", RATIO_SENTENCE.format(example=ratio_example(rows)), END]
    return "\n".join(lines)


def replaced(readme_text, new_table):
    start = readme_text.find(BEGIN)
    end = readme_text.find(END)
    if start < 0 or end < start:
        raise ResultsError(f"the document has no benchmark table between {BEGIN!r} and {END!r}")
    return readme_text[:start] + new_table + readme_text[end + len(END):]


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--results", type=Path, default=SOURCE / "bench" / "RESULTS.md")
    parser.add_argument("--readme", type=Path, default=SOURCE / "docs" / "benchmarks.md",
                        help="the document that holds the table (docs/benchmarks.md)")
    parser.add_argument("--check", action="store_true",
                        help="only compare: exit 1 when the document's table is not the one made")
    args = parser.parse_args()
    try:
        particulars, rows = read_results(args.results)
        readme = args.readme.read_text()
        new_readme = replaced(readme, table(particulars, chosen_rows(rows)))
    except ResultsError as error:
        print(f"readme_table: {error}", file=sys.stderr)
        return 2
    if args.check:
        if new_readme != readme:
            print(f"readme_table: the benchmark table of {args.readme} is not the one that "
                  f"{args.results} gives; run bench/readme_table.py", file=sys.stderr)
            return 1
        print(f"ok: the benchmark table of {args.readme} is the one that the results give")
        return 0
    if new_readme != readme:
        args.readme.write_text(new_readme)
    return 0


if __name__ == "__main__":
    sys.exit(main())
