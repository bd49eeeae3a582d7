"""cmake --install into a temporary prefix: exactly the files a user gets
(programs, manual pages, docs, example files, completions), the programs
runnable from there, and the bash completions answering from the folder's
records, plans and model definitions."""

import os
import subprocess
import sys
import tempfile

BINARY = os.environ["KESTON_BINARY_DIR"]

EXPECTED = """
bin/gtprep
bin/kestonb
bin/kestone
bin/kestonr
bin/tracts-to-plans
share/bash-completion/completions/gtprep
share/bash-completion/completions/kestonb
share/bash-completion/completions/kestone
share/bash-completion/completions/kestonr
share/doc/keston/README.md
share/doc/keston/economic.md
share/doc/keston/guide.md
share/doc/keston/kestonr.md
share/doc/keston/plans.md
share/doc/keston/record.md
share/doc/keston/summary.schema.json
share/keston/examples/17.DEF
share/keston/examples/18.DEF
share/keston/examples/28.DEF
share/keston/examples/KESTON.HLP
share/keston/examples/MOD17.PAR
share/keston/examples/MOD18.PAR
share/keston/examples/MOD28.PAR
share/keston/examples/README.md
share/keston/examples/TNTABLE.DAT
share/keston/examples/economic-example.toml
share/keston/examples/example-plan.toml
share/keston/examples/example-session.txt
share/keston/examples/porphyry_cu.csv
share/keston/examples/porphyry_cu_tc.csv
share/keston/examples/tracts.csv
share/keston/examples/tracts.geojson
share/keston/examples/vms_felsic.csv
share/man/man1/gtprep.1
share/man/man1/kestonb.1
share/man/man1/kestone.1
share/man/man1/kestonr.1
""".split()

# (program, words typed after it, the completions offered), in a folder
# holding the records TRACT1.db, TRACT2.db, NOTASHORTNAME.db, the plan a.toml
# and the definition 17.DEF.
COMPLETIONS = [
    ("kestonb", ["--resume", "TR"], ["TRACT1", "TRACT2"]),
    ("kestonb", ["--batch", ""], ["a.toml"]),
    ("kestonb", ["--ba"], ["--batch"]),
    ("kestonr", ["TRACT1", "T"], ["TRACT1", "TRACT2"]),
    ("kestonr", ["--format", "c"], ["csv"]),
    ("kestonr", ["--com"], ["--combine"]),
    ("kestone", ["TRACT1", "T"], ["TRACT1", "TRACT2"]),
    ("kestone", ["--dep"], ["--deposits"]),
    ("gtprep", [""], ["17"]),
]


def fail(message):
    print(message)
    sys.exit(1)


def main():
    with tempfile.TemporaryDirectory() as prefix:
        subprocess.run(["cmake", "--install", BINARY, "--prefix", prefix], check=True,
                       stdout=subprocess.DEVNULL)
        found = sorted(os.path.relpath(os.path.join(d, f), prefix)
                       for d, _, files in os.walk(prefix) for f in files)
        if found != sorted(EXPECTED):
            fail("installed files differ:\n  missing: %s\n  extra: %s" %
                 (sorted(set(EXPECTED) - set(found)), sorted(set(found) - set(EXPECTED))))
        for program in ("kestonb", "gtprep", "kestonr", "kestone"):
            run = subprocess.run([os.path.join(prefix, "bin", program), "--version"],
                                 capture_output=True, text=True)
            if run.returncode != 0 or not run.stdout.startswith(program + " "):
                fail(f"installed {program} --version: status {run.returncode}, {run.stdout!r}")
        run = subprocess.run([os.path.join(prefix, "bin", "tracts-to-plans")],
                             capture_output=True, text=True)
        if run.returncode != 2 or "usage" not in run.stderr.lower():
            fail(f"installed tracts-to-plans without arguments: {run.returncode} {run.stderr!r}")

        with tempfile.TemporaryDirectory() as folder:
            for name in ("TRACT1.db", "TRACT2.db", "NOTASHORTNAME.db", "a.toml", "17.DEF"):
                open(os.path.join(folder, name), "w").close()
            for program, words, expected in COMPLETIONS:
                script = os.path.join(prefix, "share", "bash-completion", "completions", program)
                line = [program] + words
                shell = ('source "$1"; shift; COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); '
                         'f=$(complete -p "$1" | sed -E "s/.*-F ([^ ]+) .*/\\1/"); "$f"; '
                         'printf "%s\\n" "${COMPREPLY[@]}"')
                run = subprocess.run(["bash", "-c", shell, "bash", script] + line, cwd=folder,
                                     capture_output=True, text=True)
                offered = sorted(w for w in run.stdout.split("\n") if w)
                if run.returncode != 0 or offered != expected:
                    fail(f"completing {' '.join(line)!r}: {offered} ({run.stderr.strip()}), "
                         f"expected {expected}")


if __name__ == "__main__":
    main()
