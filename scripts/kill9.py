#!/usr/bin/env python3
"""Kills kestonb's option 4 and gtprep with SIGKILL at random moments.

    python3 scripts/kill9.py [--tries N] [--build DIR] [--seed S]

Not part of the test run (it takes a few minutes). For each try it checks:

- every totals file, printout, parameter file and report is the old file or
  the new one, never torn (the report's time lines aside);
- temporary files a kill left behind (".A.TOT.xxxxxx", ".MOD28.PAR.xxxxxx")
  are gone once the next writer of the same file has written it.

kestonb: an area of 4999 iterations with one run of model 28 added; a second
run is made and option 4 is killed while it adds it. The next writer is a
fresh session that starts the same area, runs and adds (its totals file must
then equal the first addition's). gtprep: model 28 prepared over old files
made from other data; the next writer is an undisturbed gtprep.

Prints the counts and exits 1 when a file was torn or a temporary file
survived the next write.
"""

import argparse
import os
import random
import shutil
import signal
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
TIME_LINES = ("GENERATED ON ", "STARTED AT ", "FINISHED AT ", "ELAPSED TIME(SECONDS)= ")

START = "1\nA\n\nR\nF\n"  # area A, 4999 iterations
RUN_FIRST = "2\n28\n3\n1,3,8\n\n12345\n"
RUN_AGAIN = "2\n28\n3\n2,4,9\n\n"  # the generator carries on: no seed
MENU = b"  ENTER CHOICE BY NUMBER: "


def read(path):
    try:
        with open(path, "rb") as f:
            return f.read()
    except FileNotFoundError:
        return None


def temporaries(folder):
    return sorted(n for n in os.listdir(folder) if n.startswith("."))


def without_times(report):
    if report is None:
        return None
    return b"\r\n".join(
        line for line in report.split(b"\r\n") if not line.startswith(tuple(t.encode() for t in TIME_LINES)))


class Session:
    """kestonb on a pipe; the output goes to a file that can be polled."""

    def __init__(self, kestonb, folder):
        self.out_path = os.path.join(folder, "..", os.path.basename(folder) + ".out")
        self.out = open(self.out_path, "wb")
        self.proc = subprocess.Popen([kestonb], cwd=folder, stdin=subprocess.PIPE, stdout=self.out,
                                     stderr=subprocess.DEVNULL,
                                     env=dict(os.environ, OMP_NUM_THREADS="1"))

    def send(self, text):
        self.proc.stdin.write(text.encode())
        self.proc.stdin.flush()

    def wait_menus(self, count, timeout=120):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            if (read(self.out_path) or b"").count(MENU) >= count:
                return True
            if self.proc.poll() is not None:
                return False
            time.sleep(0.002)
        return False

    def finish(self, text=""):
        try:
            if text:
                self.send(text)
            self.proc.stdin.close()
        except BrokenPipeError:
            pass
        self.proc.wait(timeout=120)
        self.out.close()
        os.remove(self.out_path)


def fill_kestonb(build, folder):
    for name in ("TNTABLE.DAT", "28.DEF", "MOD28.PAR"):
        shutil.copy(os.path.join(build, "examples", name), folder)


def kestonb_tries(build, work, tries, rng):
    kestonb = os.path.join(build, "assess", "kestonb")
    names = ("A.TOT", "A.PRT", "A.28", "A")

    # The files after the first addition and after the second, and how long
    # the second takes.
    ref = os.path.join(work, "kref")
    os.mkdir(ref)
    fill_kestonb(build, ref)
    s = Session(kestonb, ref)
    s.send(START + RUN_FIRST + "4\n")
    s.wait_menus(4)
    first = {n: read(os.path.join(ref, n)) for n in names}
    s.send(RUN_AGAIN)
    s.wait_menus(5)
    second_run = {n: read(os.path.join(ref, n)) for n in names}
    began = time.monotonic()
    s.send("4\n")
    s.wait_menus(6)
    addition = time.monotonic() - began
    second = {n: read(os.path.join(ref, n)) for n in names}
    s.finish("8\n")
    assert first["A.TOT"] != second["A.TOT"] and first["A.PRT"] != second["A.PRT"]

    counts = dict(tries=0, killed_running=0, old=0, new=0, mixed=0, torn=0, left_temporary=0,
                  survived_next_write=0)
    for t in range(tries):
        folder = os.path.join(work, "k%d" % t)
        os.mkdir(folder)
        fill_kestonb(build, folder)
        s = Session(kestonb, folder)
        s.send(START + RUN_FIRST + "4\n" + RUN_AGAIN)
        if not s.wait_menus(5):
            raise SystemExit("kestonb did not reach the second addition")
        s.send("4\n")
        time.sleep(rng.uniform(0, addition * 1.3))
        running = s.proc.poll() is None
        s.proc.kill()
        s.proc.wait()
        s.out.close()
        os.remove(s.out_path)
        counts["tries"] += 1
        counts["killed_running"] += running
        state = []
        for n in ("A.TOT", "A.PRT"):
            now = read(os.path.join(folder, n))
            if now == second_run[n]:
                state.append("old")
            elif now == second[n]:
                state.append("new")
            else:
                state.append("torn")
                print("try %d: %s torn (%s bytes)" % (t, n, None if now is None else len(now)))
        if "torn" in state:
            counts["torn"] += 1
        elif state == ["old", "old"]:
            counts["old"] += 1
        elif state == ["new", "new"]:
            counts["new"] += 1
        else:
            counts["mixed"] += 1  # the totals file in place, the printout not yet
        if temporaries(folder):
            counts["left_temporary"] += 1
        # The next writer of the same files.
        s = Session(kestonb, folder)
        s.finish(START + RUN_FIRST + "4\n8\n")
        left = temporaries(folder)
        if left or read(os.path.join(folder, "A.TOT")) != first["A.TOT"]:
            counts["survived_next_write"] += bool(left)
            print("try %d: after the next write: %s" % (t, left or "A.TOT not the first addition's"))
            if not left:
                counts["torn"] += 1
        shutil.rmtree(folder)
    return counts


def gtprep_tries(build, work, tries, rng):
    gtprep = os.path.join(build, "prep", "gtprep")
    env = dict(os.environ, OMP_NUM_THREADS="1")

    def fill(folder, data):
        for name in ("TNTABLE.DAT", "28.DEF"):
            shutil.copy(os.path.join(build, "examples", name), folder)
        with open(os.path.join(folder, "vms_felsic.csv"), "wb") as f:
            f.write(data)

    data = read(os.path.join(build, "examples", "vms_felsic.csv"))
    old_data = data[: data.rfind(b"\r\n", 0, len(data) - 2) + 2]  # the last deposit left out
    ref = os.path.join(work, "gref")
    os.mkdir(ref)
    fill(ref, old_data)
    subprocess.run([gtprep, "28", "REP28.PRT"], cwd=ref, env=env, check=True, stdout=subprocess.DEVNULL)
    old = (read(os.path.join(ref, "MOD28.PAR")), read(os.path.join(ref, "REP28.PRT")))
    fill(ref, data)
    began = time.monotonic()
    subprocess.run([gtprep, "28", "REP28.PRT"], cwd=ref, env=env, check=True, stdout=subprocess.DEVNULL)
    took = time.monotonic() - began
    new = (read(os.path.join(ref, "MOD28.PAR")), without_times(read(os.path.join(ref, "REP28.PRT"))))
    assert old[0] != new[0]

    counts = dict(tries=0, killed_running=0, old=0, new=0, mixed=0, torn=0, left_temporary=0,
                  survived_next_write=0)
    for t in range(tries):
        folder = os.path.join(work, "g%d" % t)
        os.mkdir(folder)
        fill(folder, data)
        for name, bytes_ in zip(("MOD28.PAR", "REP28.PRT"), old):
            with open(os.path.join(folder, name), "wb") as f:
                f.write(bytes_)
        proc = subprocess.Popen([gtprep, "28", "REP28.PRT"], cwd=folder, env=env,
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        # Half the kills fall anywhere, half near the end, where the files are
        # written and renamed.
        time.sleep(rng.uniform(0, took * 1.3) if t % 2 else rng.uniform(took * 0.7, took * 1.1))
        running = proc.poll() is None
        proc.kill()
        proc.wait()
        counts["tries"] += 1
        counts["killed_running"] += running
        par, rep = read(os.path.join(folder, "MOD28.PAR")), read(os.path.join(folder, "REP28.PRT"))
        state = ["old" if par == old[0] else "new" if par == new[0] else "torn",
                 "old" if rep == old[1] else "new" if without_times(rep) == new[1] else "torn"]
        if "torn" in state:
            counts["torn"] += 1
            print("try %d: torn %s" % (t, state))
        elif state[0] == state[1]:
            counts[state[0]] += 1
        else:
            counts["mixed"] += 1  # the parameter file in place, the report not yet
        if temporaries(folder):
            counts["left_temporary"] += 1
        subprocess.run([gtprep, "28", "REP28.PRT"], cwd=folder, env=env, check=True,
                       stdout=subprocess.DEVNULL)
        left = temporaries(folder)
        if left:
            counts["survived_next_write"] += 1
            print("try %d: after the next write: %s" % (t, left))
        if read(os.path.join(folder, "MOD28.PAR")) != new[0]:
            counts["torn"] += 1
            print("try %d: the next write did not give the new parameter file" % t)
        shutil.rmtree(folder)
    return counts


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--tries", type=int, default=200)
    parser.add_argument("--build", default=os.path.join(ROOT, "build"))
    parser.add_argument("--seed", type=int, default=1)
    args = parser.parse_args()
    rng = random.Random(args.seed)
    work = tempfile.mkdtemp(prefix="keston-kill9-")
    try:
        results = [("kestonb option 4", kestonb_tries(args.build, work, args.tries, rng)),
                   ("gtprep", gtprep_tries(args.build, work, args.tries, rng))]
    finally:
        shutil.rmtree(work, ignore_errors=True)
    bad = False
    for what, c in results:
        print("%s: %d kills (%d while running); files old %d, new %d, one of each %d, torn %d; "
              "temporary file left by the kill %d, surviving the next write %d"
              % (what, c["tries"], c["killed_running"], c["old"], c["new"], c["mixed"], c["torn"],
                 c["left_temporary"], c["survived_next_write"]))
        bad = bad or c["torn"] or c["survived_next_write"]
    sys.exit(1 if bad else 0)


if __name__ == "__main__":
    main()
