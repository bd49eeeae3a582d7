#!/usr/bin/env python3
"""Writes the table of exact equal-tailed binomial ranks that the report tests
compare kestonr's ranks with: for every n from 1 to 4999 and each level Q of
95, 90, 50, 10 and 5, with B ~ Binomial(n, p) and p = (100 - Q) / 100 held as
a fraction,

  low  = max{k >= 1 : P(B <= k - 1) <= 1/40}
  high = min{k <= n : P(B >= k) <= 1/40}

("-" where no such k exists). Every tail sum is an exact integer sum: with
p = a / d in lowest terms and b = d - a, P(B = i) = C(n, i) a^i b^(n-i) / d^n,
so the comparison with 1/40 is 40 * sum <= d^n in integers.

  python3 bench/binomial_ranks_table.py > report/testdata/binomial_ranks.txt

Written for the project and run once; it shares nothing with the C++ code.
"""
import multiprocessing
import sys
from fractions import Fraction

LEVELS = (95, 90, 50, 10, 5)
MAX_N = 4999


def ranks(n, level):
    p = Fraction(100 - level, 100)
    a, d = p.numerator, p.denominator
    b = d - a
    whole = d ** n
    # Lower end: terms from i = 0 upward.
    low = None
    term = b ** n  # C(n, 0) a^0 b^n
    tail40 = 0
    for k in range(1, n + 1):
        tail40 += 40 * term  # now 40 * sum_{i <= k-1}
        if tail40 > whole:
            break
        low = k
        i = k - 1
        term = term * (n - i) * a // ((i + 1) * b)
    # Upper end: terms from i = n downward.
    high = None
    term = a ** n  # C(n, n) a^n
    tail40 = 0
    for k in range(n, 0, -1):
        tail40 += 40 * term  # now 40 * sum_{i >= k}
        if tail40 > whole:
            break
        high = k
        term = term * k * b // ((n - k + 1) * a)
    return low, high


def row(n):
    out = []
    for level in LEVELS:
        low, high = ranks(n, level)
        out.append("%d %d %s %s" % (n, level, "-" if low is None else low,
                                    "-" if high is None else high))
    return "\n".join(out)


def main():
    workers = int(sys.argv[1]) if len(sys.argv) > 1 else 4
    print("# n level low high: exact equal-tailed binomial ranks at 1/40 per tail")
    print("# written by bench/binomial_ranks_table.py (integer arithmetic)")
    with multiprocessing.Pool(workers) as pool:
        for text in pool.imap(row, range(1, MAX_N + 1), chunksize=16):
            print(text)


if __name__ == "__main__":
    main()
