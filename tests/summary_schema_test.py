"""Every JSON file kestonr writes is valid by docs/summary.schema.json
(python3-jsonschema): the files of real areas that kestonb ran from plans,
including an area of one iteration with a run not added (nulls, empty
scopes), and of their sum (--combine), two of them screened by kestone under
the example scenario. A document with a key missing, a key
unknown or a value out of range is refused, so the schema holds something."""

import copy
import glob
import json
import os
import shutil
import subprocess
import sys
import tempfile

import jsonschema

SOURCE = os.environ["KESTON_SOURCE_DIR"]
BINARY = os.environ["KESTON_BINARY_DIR"]

PLANS = {
    "north.toml": """[area]
short_name = "NORTH"
iterations = 300
requested_by = "A. Assessor"
area_name = "North block"
seed = { base = 20261224, stream = 0, streams = 2 }
[[run]]
model = 17
quantiles = [1, 3, 8]
[[run]]
model = 28
quantiles = [0, 1, 2, 4, 8]
p0 = 0.2
""",
    "south.toml": """[area]
short_name = "South"
iterations = 300
requested_by = "A. Assessor"
area_name = "South block"
seed = { base = 20261224, stream = 1, streams = 2 }
[[run]]
model = 18
quantiles = [0, 1, 3]
""",
    "one.toml": """[area]
short_name = "ONE"
iterations = 1
requested_by = "A. Assessor"
area_name = "One iteration, nothing added"
seed = 7
[[run]]
model = 17
quantiles = [0, 0, 1]
add = false
""",
}


def run(args, cwd):
    r = subprocess.run(args, cwd=cwd, capture_output=True, text=True)
    if r.returncode != 0:
        print(f"{' '.join(args)}: status {r.returncode}\n{r.stderr}")
        sys.exit(1)


def main():
    with open(os.path.join(SOURCE, "docs", "summary.schema.json"), encoding="utf-8") as f:
        schema = json.load(f)
    jsonschema.Draft202012Validator.check_schema(schema)
    validator = jsonschema.Draft202012Validator(schema)
    kestonb = os.path.join(BINARY, "assess", "kestonb")
    kestonr = os.path.join(BINARY, "report", "kestonr")
    kestone = os.path.join(BINARY, "econ", "kestone")
    failed = False
    with tempfile.TemporaryDirectory() as work:
        models = os.path.join(BINARY, "examples")
        for name in os.listdir(models):
            if name.endswith((".DEF", ".PAR", ".DAT")):
                shutil.copy(os.path.join(models, name), work)
        for name, text in PLANS.items():
            with open(os.path.join(work, name), "w", encoding="utf-8") as f:
                f.write(text)
        run([kestonb, "--batch"] + list(PLANS), work)
        # NORTH and South screened: their files and their sum carry "economics".
        shutil.copy(os.path.join(SOURCE, "examples", "economic-example.toml"), work)
        run([kestone, "economic-example.toml", "NORTH", "South"], work)
        run([kestonr, "--format", "json", "NORTH", "South", "ONE"], work)
        run([kestonr, "--format=json", "--combine", "REGION", "NORTH", "South"], work)
        # The region record the combine wrote, reported alone.
        run([kestonr, "--format=json", "--output", "RECORD-report", "REGION"], work)
        files = sorted(glob.glob(os.path.join(work, "*-report", "*.json")))
        names = [os.path.relpath(f, work) for f in files]
        if names != ["NORTH-report/NORTH-summary.json", "ONE-report/ONE-summary.json",
                     "RECORD-report/REGION-summary.json", "REGION-report/REGION-summary.json",
                     "South-report/South-summary.json"]:
            print(f"kestonr wrote the JSON files {names}")
            failed = True
        docs = {}
        for path in files:
            with open(path, encoding="utf-8") as f:
                docs[os.path.relpath(path, work)] = doc = json.load(f)
            for error in validator.iter_errors(doc):
                print(f"{os.path.relpath(path, work)}: {error.json_path}: {error.message}")
                failed = True

    # Changed copies of a valid document that the schema must refuse.
    north = docs.get("NORTH-report/NORTH-summary.json")
    if north is not None:
        def without_version(d): del d["format_version"]
        def unknown_key(d): d["areas"][0]["colour"] = "red"
        def level_renamed(d): d["areas"][0]["summaries"][0]["at_least"][0]["level"] = "q95"
        def bad_digest(d): d["areas"][0]["runs"][0]["parameter_sha256"] = "ABC"
        def run_scope_without_run(d):
            rows = [s for s in d["areas"][0]["summaries"] if s["scope"] == "run"]
            rows[0]["run"] = None
        def economic_key_unknown(d): d["areas"][0]["economics"][0]["scopes"][0]["colour"] = 1
        def economic_probability_above_one(d):
            d["areas"][0]["economics"][0]["scopes"][0]["p_economic"] = 1.5
        def economic_without_scopes(d): del d["areas"][0]["economics"][0]["scopes"]
        if "economics" not in north["areas"][0]:
            print("NORTH-summary.json has no economics")
            failed = True
        for change in (without_version, unknown_key, level_renamed, bad_digest,
                       run_scope_without_run, economic_key_unknown,
                       economic_probability_above_one, economic_without_scopes):
            doc = copy.deepcopy(north)
            change(doc)
            if validator.is_valid(doc):
                print(f"the schema takes a document after {change.__name__}")
                failed = True
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
