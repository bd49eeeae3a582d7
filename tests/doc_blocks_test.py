"""The shell blocks of the guide and docs/plans.md that are marked
<!-- tested --> run as written after the README's first command.

The first command's effect is made here from the build: `cmake --install`
into a temporary prefix, the installed example files copied into the working
folder as scripts/run.sh copies them, and the prefix's bin folder first on the
PATH (what that command's last line tells the reader). Each document's blocks
then run in order, each in `bash -e`, from a fresh empty folder, with HOME and
KESTON_WORK in a temporary folder. The blocks must leave that folder empty:
they write into the working folder, never where the reader stands.

Exits with status 77 (a skip) when GNU parallel is missing."""

import os
import re
import shutil
import subprocess
import sys
import tempfile

SOURCE = os.environ["KESTON_SOURCE_DIR"]
BINARY = os.environ["KESTON_BINARY_DIR"]
DOCS = ["docs/guide.md", "docs/plans.md"]


def marked_blocks(path):
    with open(os.path.join(SOURCE, path), encoding="utf-8") as f:
        text = f.read()
    return re.findall(r"^<!-- tested -->\n```[a-z]*\n(.*?)^```", text, re.S | re.M)


def main():
    if shutil.which("parallel") is None:
        print("skipped: GNU parallel (Debian's parallel) is not installed")
        sys.exit(77)
    failed = False
    for doc in DOCS:
        blocks = marked_blocks(doc)
        if not blocks:
            print(f"{doc}: no block marked <!-- tested -->")
            failed = True
            continue
        with tempfile.TemporaryDirectory() as top:
            prefix = os.path.join(top, "prefix")
            subprocess.run(["cmake", "--install", BINARY, "--prefix", prefix], check=True,
                           stdout=subprocess.DEVNULL)
            home = os.path.join(top, "home")
            work = os.path.join(home, "work")
            here = os.path.join(top, "here")
            os.makedirs(work)
            os.makedirs(here)
            examples = os.path.join(prefix, "share", "keston", "examples")
            for name in os.listdir(examples):
                if name != "README.md":
                    shutil.copy(os.path.join(examples, name), work)
            env = dict(os.environ, HOME=home, KESTON_WORK=work)
            env["PATH"] = os.path.join(prefix, "bin") + os.pathsep + env["PATH"]
            for number, block in enumerate(blocks, 1):
                run = subprocess.run(["bash", "-e", "-c", block], cwd=here, env=env,
                                     capture_output=True, text=True)
                if run.returncode != 0:
                    print(f"{doc}: tested block {number} ended with status {run.returncode}:\n"
                          f"{block}\n{run.stderr}")
                    failed = True
            if os.listdir(here):
                print(f"{doc}: the blocks wrote {sorted(os.listdir(here))} where they ran")
                failed = True
            region = os.path.join(work, "tracts", "region")
            if not os.path.isfile(os.path.join(region, "REGION-report", "REGION-summary.json")):
                print(f"{doc}: no combined report in {region}")
                failed = True
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
