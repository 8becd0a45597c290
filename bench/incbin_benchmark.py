#!/usr/bin/env python3
"""Cost of .incbin: wall time and peak resident memory of kestrel assembling one source
that includes a binary file of each size given with --sizes (in KiB), into a raw image.

Each row gives the file size (at most 16 MiB, the most one .incbin reads), the wall
time, the peak resident memory of the run (the largest of kestrel and its preprocessor),
and how much more that is than for an empty file, in multiples of the file's size: about
one copy of the file, the one the segment keeps, is the aim.

Usage: bench/incbin_benchmark.py [--kestrel build/kestrel] [--sizes 1024,16384] [--repeat 3]
"""
import argparse
import os
import resource
import subprocess
import sys
import tempfile
import time


def run_once(kestrel, directory, size):
    with open(os.path.join(directory, "data.bin"), "wb") as data:
        data.write(os.urandom(size))
    source = os.path.join(directory, "main.s")
    with open(source, "w") as text:
        text.write(' .incbin "data.bin"\n')
    start = time.perf_counter()
    # A fresh child per run, so that ru_maxrss of the children is this run's peak.
    probe = [sys.executable, "-c",
             "import resource, subprocess, sys; "
             "subprocess.run(sys.argv[1:], check=True, stderr=subprocess.DEVNULL); "
             "print(resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss)",
             kestrel, "-q", "-f", "raw", "-o", os.path.join(directory, "out.bin"), source]
    peak_kib = int(subprocess.run(probe, check=True, capture_output=True, text=True).stdout)
    return time.perf_counter() - start, peak_kib


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--kestrel", default="build/kestrel")
    parser.add_argument("--sizes", default="1024,16384")
    parser.add_argument("--repeat", type=int, default=3)
    args = parser.parse_args()
    kestrel = os.path.abspath(args.kestrel)
    with tempfile.TemporaryDirectory() as directory:
        base = min(run_once(kestrel, directory, 0)[1] for _ in range(args.repeat))
        print(f"{'file KiB':>10} {'wall s':>8} {'peak KiB':>10} {'extra / size':>13}")
        for size_kib in (int(s) for s in args.sizes.split(",")):
            runs = [run_once(kestrel, directory, size_kib * 1024) for _ in range(args.repeat)]
            wall = min(r[0] for r in runs)
            peak = min(r[1] for r in runs)
            print(f"{size_kib:>10} {wall:>8.3f} {peak:>10} {(peak - base) / size_kib:>13.2f}")


if __name__ == "__main__":
    main()
