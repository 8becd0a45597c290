#!/usr/bin/env python3
"""Throughput benchmark of kestrel on large generated sources, against its floor.

Generates deterministic sources (instructions of many addressing modes, branches,
anonymous labels, data lists, thousands of labels, nested scopes with forward references
to labels defined later) and prints, in one run on the same inputs, one row for each of:

- one program of each size given with --sizes (100 000 and 1 000 000 statements);
- a project of --files files of about --file-statements statements each, assembled in
  one run of kestrel (200 files of 500 statements).

Each row gives the floor, the wall time of `gcc -E -` alone on the same text (for the
project: the jobs one after another, and as many at once as the processors this process
may run on), kestrel's wall time with the spread of the runs, the ratios, kestrel's own
CPU time (its preprocessor jobs not counted) and kestrel's own peak resident memory
(likewise). Times are medians of --repeat runs, the floors measured in turn with them.
Two more rows repeat runs with one option changed: the largest program with --listing
(its own CPU against the same run without it), and the project with KESTREL_JOBS=1 (its
own CPU against the default number of jobs).

Kestrel's own CPU time, all its threads together, is read from its process CPU clock
once it has ended and before it is reaped; its peak memory is the last VmHWM of
/proc/PID/status seen while it runs, in a run of its own. Both need Linux.

Usage: bench/run_benchmark.py [--kestrel build/kestrel] [--sizes 100000,1000000]
                              [--files 200] [--file-statements 500] [--repeat 7]
"""
import argparse
import os
import subprocess
import sys
import tempfile
import time

# One block is one subroutine in a scope of its own; every line is one statement.
BLOCK = """func_{n}:
.(
    php
    rep #$30
    lda #$1234
    sta $2100
    ldx #0
    ldy #{m}
loop:
    lda table_{n},x
    beq done
    cmp #$20
    bcc +
    sta [$10],y
    lda ($12),y
    adc $14,x
    sbc $7E0000,x
    ora ($16,x)
    and $18,s
    eor ($1A,s),y
+   inx
    dey
    bne loop
    jsr helper
    jsl func_{next}
    bra done
-   nop
    bra -
done:
    mvn $7E,$7F
    pea table_{n}+2
    sep #$20
    plp
    rts
helper:
    lda <scratch
    sta !scratch+1
    lda @scratch+2
    rts
.)
table_{n}:
    .byt "block {n}: text", 0
    .word func_{n}, table_{n}+2, $BEEF
    .long func_{next}
"""
STATEMENTS_PER_BLOCK = BLOCK.count("\n")
PRELUDE = "scratch = $40\n*= $8000\n"


def write_blocks(out, first, count, total):
    for n in range(first, first + count):
        nxt = n + 1 if n + 1 < total else 0
        out.write(BLOCK.format(n=n, m=n % 200, next=nxt))


def generate(path, statements):
    """One program of about `statements` statements; returns the exact count."""
    blocks = max(1, statements // STATEMENTS_PER_BLOCK)
    with open(path, "w") as out:
        out.write(PRELUDE)
        write_blocks(out, 0, blocks, blocks)
    return blocks * STATEMENTS_PER_BLOCK + PRELUDE.count("\n")


def generate_project(directory, files, statements):
    """`files` sources of about `statements` statements each, whose blocks call into the
    next file's; returns the paths and the exact statement count."""
    per_file = max(1, statements // STATEMENTS_PER_BLOCK)
    total = files * per_file
    paths = []
    for f in range(files):
        path = os.path.join(directory, f"part_{f:03}.s")
        with open(path, "w") as out:
            if f == 0:
                out.write(PRELUDE)
            write_blocks(out, f * per_file, per_file, total)
        paths.append(path)
    return paths, total * STATEMENTS_PER_BLOCK + PRELUDE.count("\n")


def processors():
    try:
        return len(os.sched_getaffinity(0))
    except AttributeError:
        return os.cpu_count() or 1


def run_gcc(paths, jobs):
    """Wall time of `gcc -E -` on every path, with up to `jobs` of them running at once."""
    start = time.perf_counter()
    running = []
    pending = list(paths)
    with open(os.devnull, "wb") as null:
        while pending or running:
            while pending and len(running) < jobs:
                with open(pending.pop(0), "rb") as source:
                    running.append(subprocess.Popen(["gcc", "-E", "-"], stdin=source, stdout=null))
            finished = running.pop(0)
            if finished.wait() != 0:
                sys.exit("gcc -E failed")
    return time.perf_counter() - start


def own_cpu_seconds(pid):
    """CPU time of an ended, not yet reaped process itself, every thread it had but none
    of its children: its process CPU clock, the clock id clock_getcpuclockid would give."""
    return time.clock_gettime(((~pid) << 3) | 2)


def run_kestrel(cmd, stderr_path, env=None):
    """Wall time and own CPU time of one run of kestrel."""
    with open(os.devnull, "rb") as null_in, open(os.devnull, "wb") as null_out, open(stderr_path, "wb") as err:
        start = time.perf_counter()
        proc = subprocess.Popen(cmd, stdin=null_in, stdout=null_out, stderr=err, env=env)
        os.waitid(os.P_PID, proc.pid, os.WEXITED | os.WNOWAIT)
        elapsed = time.perf_counter() - start
        cpu = own_cpu_seconds(proc.pid)
        status = proc.wait()
    if status != 0:
        with open(stderr_path, "rb") as err:
            sys.exit(f"kestrel failed with status {status}: {err.read()[:400]!r}")
    return elapsed, cpu


def own_peak_mib(cmd, stderr_path, env=None):
    """The last peak resident size of kestrel itself seen while it runs (its children
    are other processes and not counted)."""
    peak_kib = 0
    with open(os.devnull, "rb") as null_in, open(os.devnull, "wb") as null_out, open(stderr_path, "wb") as err:
        proc = subprocess.Popen(cmd, stdin=null_in, stdout=null_out, stderr=err, env=env)
        while proc.poll() is None:
            try:
                with open(f"/proc/{proc.pid}/status") as status:
                    for line in status:
                        if line.startswith("VmHWM:"):
                            peak_kib = max(peak_kib, int(line.split()[1]))
            except OSError:
                pass
            time.sleep(0.001)
    return peak_kib / 1024.0


def median(values):
    ordered = sorted(values)
    middle = len(ordered) // 2
    return ordered[middle] if len(ordered) % 2 else (ordered[middle - 1] + ordered[middle]) / 2


class row:
    """The medians of one input's runs, each kestrel run beside a run of its floor."""

    def __init__(self, floors, parallels, runs, peak):
        self.floor = median(floors)
        self.parallel = median(parallels) if parallels else None
        walls = [wall for wall, _ in runs]
        self.wall = median(walls)
        self.low, self.high = min(walls), max(walls)
        self.cpu = median([cpu for _, cpu in runs])
        self.peak = peak


def measure(kestrel, inputs, output, tmp, repeat, serial_jobs_only, options=(), env=None):
    err = os.path.join(tmp, "kestrel.err")
    cmd = [kestrel, "-o", output, *options] + inputs
    floors, parallels, runs = [], [], []
    for _ in range(repeat):
        floors.append(run_gcc(inputs, 1))
        if not serial_jobs_only:
            parallels.append(run_gcc(inputs, processors()))
        runs.append(run_kestrel(cmd, err, env))
    return row(floors, parallels, runs, own_peak_mib(cmd, err, env))


def print_row(label, count, r):
    parallel = f"{r.parallel:>7.3f}" if r.parallel else f"{'':>7}"
    ratio = f"{r.wall / r.parallel:>6.2f}" if r.parallel else f"{'':>6}"
    spread = f"{r.low:.3f}-{r.high:.3f}"
    print(f"{label:>24} {count:>10} {r.floor:>8.3f} {parallel} {r.wall:>9.3f} {spread:>13} "
          f"{r.wall / r.floor:>7.2f} {ratio} {r.cpu:>9.3f} {r.peak:>7.1f}")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--kestrel", default=os.path.join(os.path.dirname(__file__), "..", "build", "kestrel"))
    parser.add_argument("--sizes", default="100000,1000000")
    parser.add_argument("--files", type=int, default=200)
    parser.add_argument("--file-statements", type=int, default=500)
    parser.add_argument("--repeat", type=int, default=7)
    args = parser.parse_args()
    kestrel = os.path.abspath(args.kestrel)

    print(f"processors: {processors()}; medians of {args.repeat} runs")
    print(f"{'input':>24} {'statements':>10} {'floor s':>8} {'par. s':>7} {'kestrel s':>9} {'spread s':>13} "
          f"{'x floor':>7} {'x par.':>6} {'own CPU s':>9} {'own MiB':>7}")
    singles = []
    notes = []
    with tempfile.TemporaryDirectory() as tmp:
        output = os.path.join(tmp, "out.o65")
        largest = None
        for size in (int(s) for s in args.sizes.split(",") if s):
            src = os.path.join(tmp, f"bench_{size}.s")
            count = generate(src, size)
            r = measure(kestrel, [src], output, tmp, args.repeat, True)
            singles.append((count, r.wall))
            print_row("1 file", count, r)
            largest = (src, count, r)
        if largest:
            src, count, plain = largest
            listing = os.path.join(tmp, "out.lst")
            r = measure(kestrel, [src], output, tmp, args.repeat, True, ("--listing", listing))
            print_row("1 file, --listing", count, r)
            notes.append(f"--listing: own CPU x{r.cpu / plain.cpu:.2f} of the same run without it, "
                         f"own memory {r.peak:.1f} MiB against {plain.peak:.1f} MiB")
        if args.files > 0:
            project = os.path.join(tmp, "project")
            os.mkdir(project)
            paths, count = generate_project(project, args.files, args.file_statements)
            label = f"{args.files} files of {count // args.files}"
            default = measure(kestrel, paths, output, tmp, args.repeat, False)
            print_row(label, count, default)
            one_job = measure(kestrel, paths, output, tmp, args.repeat, False, (),
                              dict(os.environ, KESTREL_JOBS="1"))
            print_row(label + ", 1 job", count, one_job)
            notes.append(f"KESTREL_JOBS=1: own CPU x{one_job.cpu / default.cpu:.2f} of the default number of jobs")
    if len(singles) >= 2:
        (c0, k0), (c1, k1) = singles[0], singles[-1]
        print(f"growth: {c1 / c0:.1f}x statements -> {k1 / k0:.2f}x time")
    for note in notes:
        print(note)
    print("floor: gcc -E - alone on the same text, the jobs one after another; "
          "par.: the same jobs, as many at once as there are processors")


if __name__ == "__main__":
    main()
