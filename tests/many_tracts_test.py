"""The many-tracts recipe of the guide, run as written on examples/tracts.csv:
tracts-to-plans, every tract through kestonb --batch under GNU parallel, and
kestonr --combine. The combined totals must be the sum of the areas' totals,
read here from each record with Python's own sqlite3 module.

Exits with status 77 (a skip) and the reason when GNU parallel is missing."""

import csv
import json
import math
import os
import re
import shutil
import sqlite3
import struct
import subprocess
import sys
import tempfile

SOURCE = os.environ["KESTON_SOURCE_DIR"]
BINARY = os.environ["KESTON_BINARY_DIR"]
MODELS = os.path.join(BINARY, "examples")


def recipe():
    """The first shell block of the guide's section "Many tracts in a batch"."""
    with open(os.path.join(SOURCE, "docs", "guide.md"), encoding="utf-8") as f:
        guide = f.read()
    section = guide[guide.index("### Many tracts in a batch"):]
    match = re.search(r"```[a-z]*\n(.*?)```", section, re.S)
    return match.group(1)


def fail(message):
    print(message)
    sys.exit(1)


def main():
    if shutil.which("parallel") is None:
        print("skipped: GNU parallel (Debian's parallel) is not installed")
        sys.exit(77)
    script = recipe()
    with tempfile.TemporaryDirectory() as home:
        # The working folder as the README's first command leaves it: the
        # example files and the prepared models; the programs on the PATH.
        work = os.path.join(home, "keston-work")
        os.makedirs(work)
        for name in os.listdir(MODELS):
            if name.endswith((".DEF", ".PAR", ".DAT")):
                shutil.copy(os.path.join(MODELS, name), work)
        shutil.copy(os.path.join(SOURCE, "examples", "tracts.csv"), work)
        env = dict(os.environ, HOME=home, KESTON_WORK=work)
        env["PATH"] = os.pathsep.join(
            [os.path.join(BINARY, "assess"), os.path.join(BINARY, "report"),
             os.path.join(SOURCE, "scripts"), env["PATH"]])
        run = subprocess.run(["sh", "-ec", script], cwd=home, env=env, capture_output=True,
                             text=True)
        if run.returncode != 0:
            fail(f"the recipe ended with status {run.returncode}:\n{run.stderr}")
        work = os.path.join(work, "tracts")  # where the recipe ran

        tracts = []
        with open(os.path.join(SOURCE, "examples", "tracts.csv"), newline="") as f:
            for row in csv.DictReader(f):
                if row["tract"] not in tracts:
                    tracts.append(row["tract"])
        for tract in tracts:
            with open(os.path.join(work, "plans", tract, "batch.log")) as f:
                log = f.read()
            if not re.fullmatch(r"(plan\.toml: run \d+/\d+: model \d+, 1000 iterations, "
                                r"\d+\.\d\d s\n)+", log):
                fail(f"{tract}: unexpected batch log:\n{log}")

        # The areas' totals, iteration by iteration, from their records.
        names = {}
        sums = {}  # (code, iteration) -> sum over the areas
        for tract in tracts:
            db = sqlite3.connect(f"file:{os.path.join(work, 'region', tract + '.db')}?mode=ro",
                                 uri=True)
            names.update(dict(db.execute("SELECT code, name FROM commodity")))
            for code, n, blob in db.execute("SELECT commodity, n, amounts FROM totals_amount"):
                for iteration, amount in enumerate(struct.unpack(f"<{n}f", blob), start=1):
                    sums[(code, iteration)] = sums.get((code, iteration), 0.0) + amount
            db.close()
        codes = sorted({code for code, _ in sums})

        with open(os.path.join(work, "region", "REGION-report", "REGION-summary.json")) as f:
            region = json.load(f)["areas"][0]
        if region["combined"] != sorted(tracts) and region["combined"] != tracts:
            fail(f"combined areas {region['combined']}, expected {tracts}")
        totals = {s["code"]: s for s in region["summaries"] if s["scope"] == "totals"}
        if sorted(totals) != codes:
            fail(f"combined commodities {sorted(totals)}, the areas hold {codes}")
        for code in codes:
            values = [sums.get((code, i), 0.0) for i in range(1, 1001)]
            mean = math.fsum(values) / 1000
            if totals[code]["n"] != 1000 or not math.isclose(totals[code]["mean"], mean,
                                                              rel_tol=1e-12):
                fail(f"commodity {code}: combined mean {totals[code]['mean']}, sum of the "
                     f"areas' totals {mean}")

        # Every iteration of the combined totals.
        with open(os.path.join(work, "region", "REGION-report", "REGION-iterations.csv"), newline="") as f:
            rows = [r for r in csv.DictReader(f) if r["scope"] == "totals"]
        if len(rows) != 1000:
            fail(f"{len(rows)} combined iterations, 1000 expected")
        for row in rows:
            i = int(row["iteration"])
            for code in codes:
                got = float(row[names[code]])
                if not math.isclose(got, sums.get((code, i), 0.0), rel_tol=1e-12):
                    fail(f"iteration {i}, {names[code]}: combined {got}, "
                         f"sum {sums.get((code, i), 0.0)}")
    print(f"the combined totals of {len(tracts)} tracts equal the sum of their totals")


if __name__ == "__main__":
    main()
