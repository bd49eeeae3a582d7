"""The Slurm recipe of docs/plans.md (the two blocks marked
<!-- tested: slurm -->), run as written on a one-node Slurm cluster that this
test starts in a temporary folder and stops by pid: munged with a private key
and socket, slurmctld and slurmd on free ports of 127.0.0.1, as root. 23
tracts of 200 iterations go through the job array grouped ten per task (three
tasks, the last one partial), then the combine job; the combined totals must
be the sum of the areas' totals, read here from each record with Python's own
sqlite3 module.

Exits with status 77 (a skip) and the reason when Slurm cannot start here:
slurm-wlm or munge missing, not root, or the daemons not up in time. Every
daemon is stopped by its pid on every way out; each one also gets SIGTERM
when this test dies (PR_SET_PDEATHSIG), so nothing outlives a killed test."""

import csv
import ctypes
import json
import math
import os
import re
import shutil
import signal
import socket
import sqlite3
import struct
import subprocess
import sys
import tempfile
import time

SOURCE = os.environ["KESTON_SOURCE_DIR"]
BINARY = os.environ["KESTON_BINARY_DIR"]
MODELS = os.path.join(BINARY, "examples")
TRACTS = 23
ITERATIONS = 200
PER_TASK = 10  # the recipe's per=10
# The whole test, cluster start included, ends before ctest's timeout.
DEADLINE = time.monotonic() + 240
DONE_STATES = {"COMPLETED", "FAILED", "CANCELLED", "TIMEOUT", "NODE_FAIL", "OUT_OF_MEMORY",
               "BOOT_FAIL", "DEADLINE", "PREEMPTED"}


class Skip(Exception):
    pass


class Failure(Exception):
    pass


def recipe_blocks():
    with open(os.path.join(SOURCE, "docs", "plans.md"), encoding="utf-8") as f:
        text = f.read()
    blocks = re.findall(r"^<!-- tested: slurm -->\n```[a-z]*\n(.*?)^```", text, re.S | re.M)
    if len(blocks) != 2 or not blocks[0].startswith("#!/bin/sh"):
        raise Failure("docs/plans.md: expected the job script and the submission, "
                      f"marked <!-- tested: slurm -->, found {len(blocks)} blocks")
    return blocks


def free_ports(count):
    sockets = []
    try:
        for _ in range(count):
            s = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
            s.bind(("127.0.0.1", 0))
            sockets.append(s)
        return [s.getsockname()[1] for s in sockets]
    finally:
        for s in sockets:
            s.close()


def die_with_parent():
    libc = ctypes.CDLL(None, use_errno=True)
    libc.prctl(1, signal.SIGTERM)  # PR_SET_PDEATHSIG


def descendants(pid):
    """The pids below `pid` (slurmd's job steps), read from /proc."""
    children = {}
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/stat") as f:
                stat = f.read()
        except OSError:
            continue
        parent = int(stat[stat.rindex(")") + 2:].split()[1])
        children.setdefault(parent, []).append(int(entry))
    found, todo = [], [pid]
    while todo:
        for child in children.get(todo.pop(), []):
            found.append(child)
            todo.append(child)
    return found


class Cluster:
    def __init__(self, top):
        self.top = top
        self.daemons = []  # (name, Popen)
        self.env = {k: v for k, v in os.environ.items() if not k.startswith("SLURM_")}
        self.env["SLURM_CONF"] = os.path.join(top, "slurm.conf")

    def start(self, name, argv):
        log = open(os.path.join(self.top, "log", name + ".out"), "wb")
        process = subprocess.Popen(argv, stdin=subprocess.DEVNULL, stdout=log,
                                   stderr=subprocess.STDOUT, env=self.env,
                                   preexec_fn=die_with_parent)
        log.close()
        self.daemons.append((name, process))
        return process

    def log_tail(self, name):
        try:
            with open(os.path.join(self.top, "log", name + ".out"), errors="replace") as f:
                return "".join(f.readlines()[-5:])
        except OSError:
            return ""

    def stop(self):
        for name, process in reversed(self.daemons):
            below = descendants(process.pid)
            if process.poll() is None:
                process.terminate()
                try:
                    process.wait(timeout=10)
                except subprocess.TimeoutExpired:
                    process.kill()
                    process.wait(timeout=10)
            for pid in below:
                try:
                    os.kill(pid, signal.SIGKILL)
                except ProcessLookupError:
                    pass
        self.daemons = []

    def configure(self):
        top = self.top
        for d in ("munge", "state", "spool", "log"):
            os.makedirs(os.path.join(top, d))
        os.chmod(os.path.join(top, "munge"), 0o700)
        key = os.path.join(top, "munge", "munge.key")
        with open(key, "wb") as f:
            f.write(os.urandom(1024))
        os.chmod(key, 0o400)
        self.socket = os.path.join(top, "munge", "munge.sock")
        ctld_port, slurmd_port = free_ports(2)
        host = socket.gethostname().split(".")[0]
        cpus = max(1, min(4, os.cpu_count() or 1))
        with open(os.path.join(top, "plugstack.conf"), "w"):
            pass
        conf = f"""ClusterName=keston
SlurmctldHost={host}(127.0.0.1)
SlurmctldPort={ctld_port}
SlurmdPort={slurmd_port}
SlurmUser=root
SlurmdUser=root
AuthType=auth/munge
CredType=cred/munge
AuthInfo=socket={self.socket}
StateSaveLocation={top}/state
SlurmdSpoolDir={top}/spool
SlurmctldPidFile={top}/slurmctld.pid
SlurmdPidFile={top}/slurmd.pid
SlurmctldLogFile={top}/log/slurmctld.log
SlurmdLogFile={top}/log/slurmd.log
PlugStackConfig={top}/plugstack.conf
ProctrackType=proctrack/linuxproc
TaskPlugin=task/none
JobAcctGatherType=jobacct_gather/none
AccountingStorageType=accounting_storage/none
JobCompType=jobcomp/none
SwitchType=switch/none
MpiDefault=none
MailProg=/bin/true
SchedulerType=sched/builtin
SelectType=select/cons_tres
SelectTypeParameters=CR_Core
ReturnToService=2
MinJobAge=600
NodeName=keston1 NodeAddr=127.0.0.1 NodeHostname=localhost CPUs={cpus} State=UNKNOWN
PartitionName=test Nodes=keston1 Default=YES MaxTime=INFINITE State=UP
"""
        with open(self.env["SLURM_CONF"], "w") as f:
            f.write(conf)

    def wait(self, what, ready, seconds):
        """Polls `ready` until it holds; a Skip naming `what` when a daemon ends or time runs out."""
        end = min(time.monotonic() + seconds, DEADLINE)
        while time.monotonic() < end:
            for name, process in self.daemons:
                if process.poll() is not None:
                    raise Skip(f"{name} ended with status {process.returncode} "
                               f"before {what}:\n{self.log_tail(name)}")
            if ready():
                return
            time.sleep(0.25)
        tails = "".join(f"{name}: {self.log_tail(name)}" for name, _ in self.daemons)
        raise Skip(f"{what} not within {seconds} s:\n{tails}")

    def up(self):
        top = self.top
        self.configure()
        self.start("munged", ["munged", "-F", "-f", f"--socket={self.socket}",
                              f"--key-file={top}/munge/munge.key",
                              f"--log-file={top}/log/munged.log",
                              f"--pid-file={top}/munge/munged.pid",
                              f"--seed-file={top}/munge/munged.seed"])
        self.wait("munged's socket", lambda: os.path.exists(self.socket), 15)
        conf = self.env["SLURM_CONF"]
        self.start("slurmctld", ["slurmctld", "-D", "-i", "-f", conf])
        self.start("slurmd", ["slurmd", "-D", "-N", "keston1", "-f", conf])
        self.wait("the node idle", lambda: self.query(["sinfo", "-h", "-N", "-o", "%t"]) == "idle",
                  40)

    def query(self, argv):
        run = subprocess.run(argv, env=self.env, capture_output=True, text=True, timeout=20)
        return run.stdout.strip() if run.returncode == 0 else None

    def jobs(self):
        """Every job the controller knows: a dict of fields per job."""
        out = self.query(["scontrol", "-o", "show", "job"]) or ""
        jobs = []
        for line in out.splitlines():
            fields = dict(re.findall(r"(\w+)=(\S*)", line))
            if "JobId" in fields:
                jobs.append(fields)
        return jobs


def write_tracts(work):
    with open(os.path.join(work, "tracts.csv"), "w") as f:
        f.write("tract,requested_by,area_name,iterations,base_seed,model,quantiles,p0\n")
        for i in range(1, TRACTS + 1):
            f.write(f"T{i:03d},Slurm test,Tract {i},{ITERATIONS},20261224,17,1 3 8,\n")
            f.write(f"T{i:03d},Slurm test,Tract {i},{ITERATIONS},20261224,28,0 1 2 4 8,0.2\n")
    subprocess.run([os.path.join(SOURCE, "scripts", "tracts-to-plans"),
                    os.path.join(work, "tracts.csv"), os.path.join(work, "plans")],
                   check=True, timeout=60)
    names = [n for n in os.listdir(MODELS) if n == "TNTABLE.DAT" or n.endswith(".DEF") or
             (n.startswith("MOD") and n.endswith(".PAR"))]
    tracts = sorted(os.listdir(os.path.join(work, "plans")))
    for tract in tracts:
        for name in names:
            shutil.copy(os.path.join(MODELS, name), os.path.join(work, "plans", tract))
    return tracts


def run_recipe(cluster, work, blocks):
    with open(os.path.join(work, "tract.sh"), "w") as f:
        f.write(blocks[0])
    env = dict(cluster.env)
    env["PATH"] = os.pathsep.join(
        [os.path.join(BINARY, "assess"), os.path.join(BINARY, "report"), env["PATH"]])
    run = subprocess.run(["sh", "-ec", blocks[1]], cwd=work, env=env, capture_output=True,
                         text=True, timeout=60)
    if run.returncode != 0:
        raise Failure(f"the submission ended with status {run.returncode}:\n{run.stderr}")
    lines = run.stdout.split()
    if not lines:
        raise Failure("the submission printed no job id")
    combine = lines[-1].split(";")[0]
    while True:
        jobs = cluster.jobs()
        mine = [j for j in jobs if j["JobId"] == combine]
        if mine and mine[0].get("JobState") in DONE_STATES:
            break
        if mine and mine[0].get("Reason") == "DependencyNeverSatisfied":
            raise Failure("a task of the array failed; the combine never started:\n" +
                          "\n".join(f"{j['JobId']} {j.get('ArrayTaskId', '')} "
                                    f"{j.get('JobState')}" for j in jobs))
        if time.monotonic() > DEADLINE:
            raise Failure("the jobs did not end in time: " +
                          ", ".join(f"{j['JobId']} {j.get('JobState')}" for j in jobs))
        time.sleep(0.5)
    if mine[0]["JobState"] != "COMPLETED":
        raise Failure(f"the combine job ended {mine[0]['JobState']}")
    tasks = sorted(int(j["ArrayTaskId"]) for j in jobs
                   if j.get("ArrayTaskId", "").isdigit() and j.get("JobState") == "COMPLETED")
    expected = list(range((TRACTS + PER_TASK - 1) // PER_TASK))
    if tasks != expected:
        raise Failure(f"array tasks completed: {tasks}, expected {expected}")


def check_combined(work, tracts):
    for tract in tracts:
        with open(os.path.join(work, "plans", tract, "batch.log")) as f:
            log = f.read()
        if not re.fullmatch(rf"(plan\.toml: run [12]/2: model \d+, {ITERATIONS} iterations, "
                            r"\d+\.\d\d s\n){2}", log):
            raise Failure(f"{tract}: unexpected batch log:\n{log}")
    region = os.path.join(work, "region")
    names, sums = {}, {}  # sums: (code, iteration) -> sum over the areas
    for tract in tracts:
        db = sqlite3.connect(f"file:{os.path.join(region, tract + '.db')}?mode=ro", uri=True)
        names.update(dict(db.execute("SELECT code, name FROM commodity")))
        # Each commodity's totals as one array of little-endian 4-byte reals.
        for code, n, blob in db.execute("SELECT commodity, n, amounts FROM totals_amount"):
            for iteration, amount in enumerate(struct.unpack(f"<{n}f", blob), start=1):
                sums[(code, iteration)] = sums.get((code, iteration), 0.0) + amount
        db.close()
    codes = sorted({code for code, _ in sums})
    # kestonr's files: in the folder itself, or in its report folder.
    out = next((d for d in (region, os.path.join(region, "REGION-report"))
                if os.path.isfile(os.path.join(d, "REGION-summary.json"))), None)
    if out is None:
        raise Failure("the combine wrote no REGION-summary.json")
    with open(os.path.join(out, "REGION-summary.json")) as f:
        area = json.load(f)["areas"][0]
    if sorted(area["combined"]) != tracts:
        raise Failure(f"combined areas {area['combined']}, expected {tracts}")
    totals = {s["code"]: s for s in area["summaries"] if s["scope"] == "totals"}
    if sorted(totals) != codes:
        raise Failure(f"combined commodities {sorted(totals)}, the areas hold {codes}")
    for code in codes:
        mean = math.fsum(sums.get((code, i), 0.0) for i in range(1, ITERATIONS + 1)) / ITERATIONS
        if totals[code]["n"] != ITERATIONS or not math.isclose(totals[code]["mean"], mean,
                                                               rel_tol=1e-12):
            raise Failure(f"commodity {code}: combined mean {totals[code]['mean']}, "
                          f"sum of the areas' totals {mean}")
    with open(os.path.join(out, "REGION-iterations.csv"), newline="") as f:
        rows = [r for r in csv.DictReader(f) if r["scope"] == "totals"]
    if len(rows) != ITERATIONS:
        raise Failure(f"{len(rows)} combined iterations, {ITERATIONS} expected")
    for row in rows:
        i = int(row["iteration"])
        for code in codes:
            got, want = float(row[names[code]]), sums.get((code, i), 0.0)
            if not math.isclose(got, want, rel_tol=1e-12):
                raise Failure(f"iteration {i}, {names[code]}: combined {got}, sum {want}")


def main():
    missing = [p for p in ("munged", "slurmctld", "slurmd", "sbatch", "scontrol", "sinfo")
               if shutil.which(p) is None]
    if missing:
        print(f"skipped: {', '.join(missing)} not installed (Debian's slurm-wlm and munge)")
        sys.exit(77)
    if os.geteuid() != 0:
        print("skipped: the one-node cluster runs its daemons and jobs as root")
        sys.exit(77)
    # A SIGTERM (ctest's timeout, a CI stop) ends the test through its cleanup.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))
    blocks = recipe_blocks()
    top = tempfile.mkdtemp(prefix="keston-slurm.")
    cluster = Cluster(top)
    status = 0
    try:
        try:
            cluster.up()
        except Skip as skip:
            print(f"skipped: Slurm cannot start here: {skip}")
            status = 77
        else:
            work = os.path.join(top, "work")
            os.makedirs(work)
            tracts = write_tracts(work)
            run_recipe(cluster, work, blocks)
            check_combined(work, tracts)
            print(f"the Slurm recipe ran {len(tracts)} tracts in "
                  f"{(len(tracts) + PER_TASK - 1) // PER_TASK} array tasks; the combined totals "
                  "equal the sum of their totals")
    except Failure as failure:
        print(failure)
        status = 1
    finally:
        cluster.stop()
        shutil.rmtree(top, ignore_errors=True)
    sys.exit(status)


if __name__ == "__main__":
    main()
