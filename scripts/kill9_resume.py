#!/usr/bin/env python3
"""Kills kestonb with SIGKILL at random moments of options 1, 2 and 4 and of
a resume, then resumes the area and goes on.

    python3 scripts/kill9_resume.py [--tries N] [--build DIR] [--seed S]

Not part of the test run (it takes a few minutes). The session is: start
area A, run model 28, add it, run it again with other counts, add that. Each
try runs the session up to one of its changes in a program of its own (the
later ones through --resume), then kills the change (or a resume of the
area) at a random moment. Then for each try:

- `kestonb --resume A` succeeds (only a killed area start may leave the
  "NO ASSESSMENT RECORD" refusal instead);
- the area is the one before the killed change or the one after it: the
  record's runs and additions name the state, and the totals file, the
  totals printout and the model printout are byte for byte that state's;
- no temporary file is left after a resume that succeeded;
- the rest of the session, done from there with --resume, ends with the
  same files as the undisturbed session.

Prints the counts and exits 1 when a try broke one of these.
"""

import argparse
import os
import random
import shutil
import sqlite3
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from kill9 import ROOT, fill_kestonb, read, temporaries  # noqa: E402

START = "1\nA\n1000\nR\nF\n"
STEPS = [START, "2\n28\n3\n1,3,8\n\n12345\n", "4\n", "2\n28\n3\n2,4,9\n\n", "4\n"]
KINDS = ["option 1", "option 2", "option 4", "option 2", "option 4"]
NAMES = ("A", "A.TOT", "A.PRT", "A.28")


def run(kestonb, folder, args, text):
    return subprocess.run([kestonb] + args, cwd=folder, input=text.encode(), capture_output=True,
                          env=dict(os.environ, OMP_NUM_THREADS="1"), timeout=300)


def files(folder):
    return {n: read(os.path.join(folder, n)) for n in NAMES}


def state_of(folder):
    """The number of changes the record holds: 1 start, then each run and addition."""
    db = sqlite3.connect("file:%s?mode=ro" % os.path.join(folder, "A.db"), uri=True)
    runs, added = db.execute("SELECT count(*), count(added_at) FROM run").fetchone()
    db.close()
    return 1 + runs + added


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--tries", type=int, default=120)
    parser.add_argument("--build", default=os.path.join(ROOT, "build"))
    parser.add_argument("--seed", type=int, default=None)
    args = parser.parse_args()
    seed = args.seed if args.seed is not None else random.randrange(1 << 30)
    rng = random.Random(seed)
    kestonb = os.path.join(args.build, "assess", "kestonb")
    work = tempfile.mkdtemp(prefix="kill9-resume-")
    try:
        # The files after each change, and how long each change takes.
        ref = os.path.join(work, "ref")
        os.mkdir(ref)
        fill_kestonb(args.build, ref)
        after = [files(ref)]  # after[k]: after k changes
        took = []
        for k, step in enumerate(STEPS):
            began = time.monotonic()
            r = run(kestonb, ref, ["--resume", "A"] if k else [], step + "8\n")
            took.append(time.monotonic() - began)
            assert r.returncode == 0, r.stderr
            after.append(files(ref))
        began = time.monotonic()
        assert run(kestonb, ref, ["--resume", "A"], "8\n").returncode == 0
        resume_took = time.monotonic() - began
        final = after[-1]

        counts = dict(tries=0, killed_running=0, before=0, after=0, no_record=0, broken=0)
        for kind in KINDS + ["resume"]:
            counts["killed " + kind] = 0
        for t in range(args.tries):
            folder = os.path.join(work, "t%d" % t)
            os.mkdir(folder)
            fill_kestonb(args.build, folder)
            k = rng.randrange(len(STEPS) + 1)  # the change killed; len(STEPS): a resume
            resume_killed = k == len(STEPS)
            if resume_killed:
                k = rng.choice([2, 4])  # a resume with a run to add: the scratch file made again
            for j in range(k):
                assert run(kestonb, folder, ["--resume", "A"] if j else [], STEPS[j] + "8\n").returncode == 0
            env = dict(os.environ, OMP_NUM_THREADS="1")
            first = [] if k == 0 and not resume_killed else ["--resume", "A"]
            proc = subprocess.Popen([kestonb] + first, cwd=folder, stdin=subprocess.PIPE,
                                    stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=env)
            if resume_killed:
                time.sleep(rng.uniform(0, resume_took * 1.3))
                label = "resume"
            else:
                proc.stdin.write(STEPS[k].encode())
                proc.stdin.flush()
                time.sleep(rng.uniform(0, took[k] * 1.3))
                label = KINDS[k]
            counts["tries"] += 1
            counts["killed " + label] += 1
            counts["killed_running"] += proc.poll() is None
            proc.kill()
            proc.wait()

            problems = []
            r = run(kestonb, folder, ["--resume", "A"], "8\n")
            if r.returncode != 0:
                if k == 0 and b"NO ASSESSMENT RECORD" in r.stderr:
                    counts["no_record"] += 1
                    done = 0
                else:
                    problems.append("resume: %d %s" % (r.returncode, r.stderr.decode().strip()))
                    done = None
            else:
                done = state_of(folder)
                if done not in (k, k + 1) and not resume_killed:
                    problems.append("the record holds %d changes, %d or %d expected" % (done, k, k + 1))
                elif resume_killed and done != k:
                    problems.append("a killed resume changed the record: %d changes" % done)
                else:
                    counts["after" if done == k + 1 and not resume_killed else "before"] += 1
                    now = files(folder)
                    for n in ("A.TOT", "A.PRT", "A.28"):
                        if now[n] != after[done][n]:
                            problems.append("%s is not the file after %d changes" % (n, done))
            if done and temporaries(folder):  # a refused resume leaves them to the next writer
                problems.append("left: %s" % temporaries(folder))
            if done is not None and not problems:
                for j in range(done, len(STEPS)):
                    r = run(kestonb, folder, ["--resume", "A"] if j else [], STEPS[j] + "8\n")
                    if r.returncode != 0:
                        problems.append("step %d: %s" % (j, r.stderr.decode().strip()))
                        break
                now = files(folder)
                for n in ("A.TOT", "A.PRT", "A.28"):
                    if now[n] != final[n]:
                        problems.append("%s differs from the undisturbed session's at the end" % n)
            if problems:
                counts["broken"] += 1
                print("try %d (%s, change %d): %s" % (t, label, k, "; ".join(problems)))
            shutil.rmtree(folder)
        print("seed %d" % seed)
        for key, value in counts.items():
            print("%s: %d" % (key, value))
        return 1 if counts["broken"] else 0
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
