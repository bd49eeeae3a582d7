"""Tests of scripts/tracts-to-plans: the plans it writes, read back with
Python's own TOML reader, and the rows it refuses."""

import os
import subprocess
import sys
import tempfile
import tomllib
import unittest

SOURCE = os.environ.get("KESTON_SOURCE_DIR",
                        os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
SCRIPT = os.path.join(SOURCE, "scripts", "tracts-to-plans")
HEADER = "tract,requested_by,area_name,iterations,base_seed,model,quantiles,p0\n"


def run(*args):
    return subprocess.run([sys.executable, SCRIPT, *args], capture_output=True, text=True)


class TractsToPlansTest(unittest.TestCase):
    def setUp(self):
        self.temp = tempfile.TemporaryDirectory()
        self.dir = self.temp.name

    def tearDown(self):
        self.temp.cleanup()

    def table(self, text):
        path = os.path.join(self.dir, "tracts.csv")
        with open(path, "w", encoding="utf-8", newline="") as f:
            f.write(text)
        return path

    def plan(self, out, tract):
        with open(os.path.join(out, tract, "plan.toml"), "rb") as f:
            return tomllib.load(f)

    def test_shipped_table(self):
        out = os.path.join(self.dir, "plans")
        result = run(os.path.join(SOURCE, "examples", "tracts.csv"), out)
        self.assertEqual((0, "", ""), (result.returncode, result.stdout, result.stderr))
        self.assertEqual(["EAST", "NORTH", "SOUTH", "WEST"], sorted(os.listdir(out)))
        # Streams in the order the tracts first appear in the table.
        expected = {
            "NORTH": (0, "North block, porphyry copper and massive sulfide",
                      [{"model": 17, "quantiles": [1, 3, 8]},
                       {"model": 28, "quantiles": [0, 1, 2, 4, 8], "p0": 0.2}]),
            "SOUTH": (1, "South block", [{"model": 17, "quantiles": [0, 1, 3]}]),
            "EAST": (2, "East block, porphyry copper (tonnage and copper)",
                     [{"model": 18, "quantiles": [1, 2, 4, 6, 10]},
                      {"model": 28, "quantiles": [0, 0, 1], "p0": 0.4}]),
            "WEST": (3, "West block",
                     [{"model": 28, "quantiles": [1, 2, 4, 6, 10, 15, 20, 25, 30]}]),
        }
        for tract, (stream, area_name, runs) in expected.items():
            plan = self.plan(out, tract)
            self.assertEqual({
                "short_name": tract, "iterations": 1000, "requested_by": "A. Assessor",
                "area_name": area_name,
                "seed": {"base": 20261224, "stream": stream, "streams": 4},
                "resume": False, "tract_id": tract}, plan["area"], tract)
            self.assertEqual(runs, plan["run"], tract)
            self.assertEqual({"area", "run"}, set(plan), tract)

    def test_texts_and_numbers_written_exactly(self):
        table = self.table(
            HEADER +
            'T_1,"Dr. ""Q"" O\'Hara","Tract\\1, \tK\u00fcste",,99,17,1 3 8,.2\n'
            "t-2,B,C,1,99,18,0 0 0 0 0 0 0 0 1,0.50000002980232239\n"
            "t-2,B,C,1,99,28,2 2 2,1\n")
        out = os.path.join(self.dir, "out")
        result = run(table, out)
        self.assertEqual((0, ""), (result.returncode, result.stderr))
        first = self.plan(out, "T_1")
        self.assertEqual('Dr. "Q" O\'Hara', first["area"]["requested_by"])
        self.assertEqual("Tract\\1, \tK\u00fcste", first["area"]["area_name"])
        self.assertNotIn("iterations", first["area"])  # empty: the default
        self.assertEqual(0.2, first["run"][0]["p0"])
        second = self.plan(out, "t-2")
        self.assertEqual({"base": 99, "stream": 1, "streams": 2}, second["area"]["seed"])
        self.assertEqual(1, second["area"]["iterations"])
        self.assertEqual([0] * 8 + [1], second["run"][0]["quantiles"])
        # The digits stand in the plan as written (a double would lose them);
        # ".2", not a TOML number, is written as the same value in TOML's form.
        with open(os.path.join(out, "t-2", "plan.toml"), encoding="utf-8") as f:
            text = f.read()
        self.assertIn("\np0 = 0.50000002980232239\n", text)
        self.assertIn("\np0 = 1\n", text)
        with open(os.path.join(out, "T_1", "plan.toml"), encoding="utf-8") as f:
            self.assertIn("\np0 = 2e-1\n", f.read())

    def test_refused_rows_named_by_line(self):
        table = self.table(
            HEADER +
            "T1,A,Area one,100,5,17,1 3 8,\n"                      # 2
            "TOO-LONG-NAME,A,B,100,5,17,1 3 8,\n"                  # 3
            "T1,A,Area two,100,5,17,1 3 8,\n"                      # 4
            "T2,A,B,100,5,17,3 1 2,\n"                             # 5
            "T2,A,B,100,5,17,1 2 3 4,\n"                           # 6
            "T2,A,B,100,5,17,1 2 3,1.5\n"                          # 7
            "T2,A,B,100,5,17,1 2 3,-1\n"                           # 8
            "T2,A,B,100,6,17,1 2 3,\n"                             # 9
            "T2,A,B,100,5,17.0,1 2 3,\n"                           # 10
            "T2,A,B,0,5,17,1 2 3,\n"                               # 11
            "T2, A,B,100,5,17,1 2 3,\n"                            # 12
            "T2,A,B,100,5,17\n"                                    # 13
            'T2,A,"B\n'                                            # 14
            'C",100,5,17,1 2 3,\n'                                 # 15
            "T2,A,B,100,5,17,1 2 500,\n"                           # 16
            "T2,A,B,100,5,17,1 2 3,0.2.1\n")                       # 17
        out = os.path.join(self.dir, "out")
        result = run(table, out)
        self.assertEqual(2, result.returncode)
        lines = [
            "3: tract: 'TOO-LONG-NAME' cannot name an area: use 1 to 8 letters, digits, _ or -, "
            "not starting with -",
            "4: area_name differs from line 2 of tract T1",
            "5: quantiles: the counts must not decrease, 1 follows 3",
            "6: quantiles: 3, 5 or 9 counts needed, 4 given",
            "7: p0: 1.5 is outside 0 to 1 (leave it empty for the default)",
            "8: p0: -1 is outside 0 to 1 (leave it empty for the default)",
            "9: base_seed: 6 differs from 5 (line 2): the tracts' streams are disjoint only "
            "from one base",
            "10: model: '17.0' is not a whole number",
            "11: iterations: 0 is outside 1 to 4999",
            "12: requested_by: a text cannot begin or end with a blank or tab",
            "13: 6 fields, 8 needed",
            "14: area_name: a text cannot hold a line end",
            "16: quantiles: 500 is outside 0 to 499",
            "17: p0: '0.2.1' is not a number",
        ]
        self.assertEqual("".join(table + ":" + line + "\n" for line in lines), result.stderr)
        self.assertFalse(os.path.exists(out))  # nothing written

    def test_tract_ids(self):
        # The column is optional; a tract's rows agree on it, two tracts may
        # not share one, and an empty cell gives the short name.
        good = self.table(
            HEADER.strip() + ",tract_id\n"
            "T1,A,B,100,5,17,1 3 8,,AZ-17 north\n"
            "T1,A,B,100,5,28,0 1 2,,AZ-17 north\n"
            "T2,A,B,100,5,17,1 3 8,,\n")
        out = os.path.join(self.dir, "ids")
        result = run(good, out)
        self.assertEqual((0, ""), (result.returncode, result.stderr))
        self.assertEqual("AZ-17 north", self.plan(out, "T1")["area"]["tract_id"])
        self.assertEqual("T2", self.plan(out, "T2")["area"]["tract_id"])
        bad = self.table(
            HEADER.strip() + ",tract_id\n"
            "T1,A,B,100,5,17,1 3 8,,X\n"          # 2
            "T1,A,B,100,5,17,1 3 8,,Y\n"          # 3
            "T2,A,B,100,5,17,1 3 8,,X\n"          # 4
            "T3,A,B,100,5,17,1 3 8,," + "x" * 65 + "\n"  # 5
            "T4,A,B,100,5,17,1 3 8,,a\u0085b\n")  # 6
        result = run(bad, os.path.join(self.dir, "bad"))
        self.assertEqual(2, result.returncode)
        lines = [
            "3: tract_id differs from line 2 of tract T1",
            '4: tract_id: "X" is the tract id of tract T1 already',
            "5: tract_id: a tract id can hold at most 64 bytes, 65 given",
            "6: tract_id: a tract id cannot hold a control character",
        ]
        self.assertEqual("".join(bad + ":" + line + "\n" for line in lines), result.stderr)
        self.assertFalse(os.path.exists(os.path.join(self.dir, "bad")))

    def test_bad_tables(self):
        out = os.path.join(self.dir, "out")
        cases = [
            ("tract,requested_by,area_name,iterations,seed,model,quantiles,p0\n",
             ":1: the header must be " + HEADER.strip() + " (and optionally ,tract_id)"),
            (HEADER, ": no tract rows"),
        ]
        for text, message in cases:
            table = self.table(text)
            result = run(table, out)
            self.assertEqual((2, table + message + "\n"), (result.returncode, result.stderr))
        missing = os.path.join(self.dir, "none.csv")
        result = run(missing, out)
        self.assertEqual(2, result.returncode)
        self.assertTrue(result.stderr.startswith(missing + ": cannot be read ("), result.stderr)
        result = run(missing)
        self.assertEqual((2, "usage: tracts-to-plans CSV OUTDIR\n"),
                         (result.returncode, result.stderr))
        self.assertFalse(os.path.exists(out))

    def test_folder_that_cannot_be_written(self):
        table = self.table(HEADER + "T1,A,B,100,5,17,1 3 8,\n")
        blocker = os.path.join(self.dir, "file")
        open(blocker, "w").close()
        result = run(table, os.path.join(blocker, "out"))
        self.assertEqual(1, result.returncode)
        self.assertIn("cannot be written", result.stderr)


if __name__ == "__main__":
    unittest.main()
