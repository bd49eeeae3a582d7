"""The example region on a map: the guide's many-tracts recipe and its map
block run as written on examples/tracts.csv and examples/tracts.geojson. The
joined GeoJSON is read back by GDAL's ogrinfo (an independent reader), each
tract's mean is compared with its own record (read with Python's sqlite3) and
each area with the one worked out here, and the unmatched tract and polygon
are named on standard error.

Exits with status 77 (a skip) and the reason when GNU parallel or ogrinfo
is missing."""

import json
import math
import os
import re
import shutil
import sqlite3
import subprocess
import sys
import tempfile

SOURCE = os.environ["KESTON_SOURCE_DIR"]
BINARY = os.environ["KESTON_BINARY_DIR"]
MODELS = os.path.join(BINARY, "examples")
R = 6371.0088


def blocks():
    """The recipe and the map block of the guide's "Many tracts in a batch"."""
    with open(os.path.join(SOURCE, "docs", "guide.md"), encoding="utf-8") as f:
        guide = f.read()
    section = guide[guide.index("### Many tracts in a batch"):]
    found = re.findall(r"^<!-- tested -->\n```[a-z]*\n(.*?)^```", section, re.S | re.M)
    return found[0], found[1]


def cell(west, east, south, north):
    d = math.pi / 180
    return R * R * (east - west) * d * (math.sin(north * d) - math.sin(south * d))


AREAS = {  # worked out by hand from examples/tracts.geojson: cells between latitudes
    "NORTH": cell(-112.0, -110.5, 33.0, 34.0) + cell(-110.3, -110.0, 33.6, 33.9),
    "SOUTH": cell(-112.0, -110.5, 32.0, 33.0) - cell(-111.5, -111.0, 32.3, 32.7),
    "WEST": cell(-113.5, -112.0, 32.0, 34.0),
    "RESERVE": cell(-110.5, -109.0, 32.0, 33.0),
}


def fail(message):
    print(message)
    sys.exit(1)


def main():
    for tool in ("parallel", "ogrinfo"):
        if shutil.which(tool) is None:
            print(f"skipped: {tool} is not installed")
            sys.exit(77)
    recipe, map_block = blocks()
    with tempfile.TemporaryDirectory() as home:
        work = os.path.join(home, "keston-work")
        os.makedirs(work)
        for name in os.listdir(MODELS):
            if name.endswith((".DEF", ".PAR", ".DAT")):
                shutil.copy(os.path.join(MODELS, name), work)
        for name in ("tracts.csv", "tracts.geojson"):
            shutil.copy(os.path.join(SOURCE, "examples", name), work)
        env = dict(os.environ, HOME=home, KESTON_WORK=work)
        env["PATH"] = os.pathsep.join(
            [os.path.join(BINARY, "assess"), os.path.join(BINARY, "report"),
             os.path.join(SOURCE, "scripts"), env["PATH"]])
        for block in (recipe, map_block):
            run = subprocess.run(["bash", "-ec", block], cwd=home, env=env, capture_output=True,
                                 text=True)
            if run.returncode != 0:
                fail(f"a block ended with status {run.returncode}:\n{run.stderr}")
        lines = run.stderr.splitlines()
        for expected in ('FEATURE 5 (ID "RESERVE") HAS NO AREA',
                         "AREA EAST: FEATURE 3 HAS NO POLYGON"):
            if not any(line.endswith(expected) for line in lines):
                fail(f"standard error lacks {expected!r}:\n{run.stderr}")

        report = os.path.join(work, "tracts", "region", "MAPPED-report")
        joined = os.path.join(report, "MAPPED-map.geojson")
        info = subprocess.run(["ogrinfo", "-ro", "-al", "-so", joined], capture_output=True,
                              text=True)
        if info.returncode != 0 or "Feature Count: 5" not in info.stdout:
            fail(f"ogrinfo:\n{info.stdout}{info.stderr}")
        for field in ("area_km2", "keston_area", "c2_mean", "c2_at_least_50", "c2_p_none",
                      "c2_mean_per_1000km2"):
            if not re.search(rf"^{field}: ", info.stdout, re.M):
                fail(f"ogrinfo shows no field {field}:\n{info.stdout}")

        with open(joined, encoding="utf-8") as f:
            features = json.load(f)["features"]
        region = os.path.join(work, "tracts", "region")
        for feature in features:
            props = feature["properties"]
            tract = props["tract_id"]
            if tract in AREAS and not math.isclose(props["area_km2"], AREAS[tract],
                                                   rel_tol=1e-9):
                fail(f"{tract}: area {props['area_km2']} km2, worked out {AREAS[tract]}")
            if tract == "RESERVE":
                if props["keston_area"] is not None:
                    fail("RESERVE has no area but got one")
                continue
            db = sqlite3.connect(f"file:{os.path.join(region, tract + '.db')}?mode=ro", uri=True)
            means = {code: total / n for code, total, n in db.execute(
                "SELECT commodity, amount_sum, n FROM totals_amount")}
            db.close()
            for code, mean in means.items():
                got = props.get(f"c{code}_mean")
                if got is None or not math.isclose(got, mean, rel_tol=1e-12, abs_tol=1e-9):
                    fail(f"{tract}, commodity {code}: mean {got} on the map, {mean} in its record")
        with open(os.path.join(report, "MAPPED-report.html"), encoding="utf-8") as f:
            page = f.read()
        for needle in ('id="map-c2"', 'url(#no-results)', "Map: FEATURE 5"):
            if needle not in page:
                fail(f"the page lacks {needle!r}")
        if not os.path.exists(os.path.join(report, "MAPPED-map-c2.svg")):
            fail("no MAPPED-map-c2.svg")
    print("the example region's map joins every tract to its polygon and names the unmatched")


if __name__ == "__main__":
    main()
