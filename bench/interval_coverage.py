#!/usr/bin/env python3
"""Coverage of kestonr's 95 % intervals, measured by simulation.

Each replicate is an "area" of n iterations drawn from a known commodity
distribution: 0 with probability P_ZERO (a tract without the commodity),
otherwise lognormal with log-mean MU and log-sd SIGMA, so that the true
quantiles, mean and P(amount = 0) are known exactly. For each replicate the
intervals are formed as kestonr forms them (the level ranks from
report/testdata/binomial_ranks.txt, the mean -/+ 1.96 standard errors, the
Wilson interval of p_none) and checked against the truth. A level is counted
only where both ends exist.

  python3 bench/interval_coverage.py [REPLICATES] [SEED]

This measures the interval methods on a distribution of the shape kestonb's
totals have; it does not run kestonb. The figures in docs/kestonr.md come
from this script with its defaults.
"""
import math
import os
import random
import sys
from statistics import NormalDist

P_ZERO = 0.3
MU, SIGMA = 10.0, 1.5
LEVELS = (95, 90, 50, 10, 5)
COUNTS = (20, 100, 1000, 4999)
Z = 1.96


def load_ranks():
    here = os.path.dirname(os.path.abspath(__file__))
    path = os.path.join(here, "..", "report", "testdata", "binomial_ranks.txt")
    ranks = {}
    with open(path) as f:
        for line in f:
            if line.startswith("#"):
                continue
            n, level, low, high = line.split()
            ranks[(int(n), int(level))] = (None if low == "-" else int(low),
                                           None if high == "-" else int(high))
    return ranks


def true_quantile(p):
    """inf{x : P(X <= x) >= p}."""
    if p <= P_ZERO:
        return 0.0
    return math.exp(MU + SIGMA * NormalDist().inv_cdf((p - P_ZERO) / (1 - P_ZERO)))


def main():
    replicates = int(sys.argv[1]) if len(sys.argv) > 1 else 1000
    seed = int(sys.argv[2]) if len(sys.argv) > 2 else 20270102
    rng = random.Random(seed)
    ranks = load_ranks()
    true_mean = (1 - P_ZERO) * math.exp(MU + SIGMA * SIGMA / 2)
    print("# %d replicates per n, seed %d; X = 0 w.p. %.2f, else lognormal(%g, %g)"
          % (replicates, seed, P_ZERO, MU, SIGMA))
    print("n     " + "  ".join("Q%-4d" % q for q in LEVELS) + "  mean    p_none")
    for n in COUNTS:
        hits = {q: [0, 0] for q in LEVELS}
        mean_hits = none_hits = 0
        for _ in range(replicates):
            x = [0.0 if rng.random() < P_ZERO else rng.lognormvariate(MU, SIGMA)
                 for _ in range(n)]
            s = sorted(x)
            for q in LEVELS:
                low, high = ranks[(n, q)]
                if low is None or high is None:
                    continue
                xi = true_quantile((100 - q) / 100)
                hits[q][1] += 1
                hits[q][0] += s[low - 1] <= xi <= s[high - 1]
            m = sum(x) / n
            sd = math.sqrt(sum((v - m) ** 2 for v in x) / (n - 1))
            mean_hits += abs(m - true_mean) <= Z * sd / math.sqrt(n)
            k = x.count(0.0)
            p = k / n
            centre = (p + Z * Z / (2 * n)) / (1 + Z * Z / n)
            half = Z / (1 + Z * Z / n) * math.sqrt(p * (1 - p) / n + Z * Z / (4 * n * n))
            lo = 0.0 if k == 0 else centre - half
            hi = 1.0 if k == n else centre + half
            none_hits += lo <= P_ZERO <= hi
        cells = []
        for q in LEVELS:
            h, c = hits[q]
            cells.append("%.3f" % (h / c) if c else "  -  ")
        print("%-5d " % n + "  ".join(cells) + "  %.3f   %.3f"
              % (mean_hits / replicates, none_hits / replicates))


if __name__ == "__main__":
    main()
