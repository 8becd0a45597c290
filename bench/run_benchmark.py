#!/usr/bin/env python3
"""Throughput benchmark of kestrel on large generated sources.

Generates deterministic sources of N statements (instructions of many addressing
modes, branches, anonymous labels, data lists, thousands of labels, nested scopes
with forward references to labels defined later), then reports kestrel's wall time
and peak memory beside the time of `gcc -E -` alone on the same text, which is the
preprocessing every run has to pay for.

Usage: bench/run_benchmark.py [--kestrel build/kestrel] [--sizes 100000,1000000] [--repeat 3]
"""
import argparse
import os
import resource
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


def generate(path, statements):
    blocks = max(1, statements // STATEMENTS_PER_BLOCK)
    with open(path, "w") as out:
        out.write(PRELUDE)
        for n in range(blocks):
            nxt = n + 1 if n + 1 < blocks else 0
            out.write(BLOCK.format(n=n, m=n % 200, next=nxt))
    return blocks * STATEMENTS_PER_BLOCK


def timed(cmd, stdin_path):
    """Wall time and peak RSS (KiB) of one run of cmd."""
    before = resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss
    with open(stdin_path, "rb") as stdin, open(os.devnull, "wb") as null:
        start = time.perf_counter()
        proc = subprocess.run(cmd, stdin=stdin, stdout=null, stderr=subprocess.PIPE)
        elapsed = time.perf_counter() - start
    peak = resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss
    if proc.returncode not in (0, 1):
        sys.exit(f"{cmd[0]} failed with status {proc.returncode}: {proc.stderr[:400]!r}")
    return elapsed, max(peak, before)


def peak_of(cmd):
    """Peak RSS (KiB) of one run, measured by GNU time in a fresh process."""
    proc = subprocess.run(["/usr/bin/time", "-f", "%M"] + cmd, stdout=subprocess.DEVNULL,
                          stderr=subprocess.PIPE, text=True)
    return int(proc.stderr.strip().splitlines()[-1])


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--kestrel", default=os.path.join(os.path.dirname(__file__), "..", "build", "kestrel"))
    parser.add_argument("--sizes", default="100000,1000000")
    parser.add_argument("--repeat", type=int, default=3)
    args = parser.parse_args()

    print(f"cores: {os.cpu_count()}")
    print(f"{'statements':>11} {'gcc -E s':>9} {'kestrel s':>10} {'ratio':>6} {'peak MiB':>9}")
    results = []
    with tempfile.TemporaryDirectory() as tmp:
        for size in (int(s) for s in args.sizes.split(",")):
            src = os.path.join(tmp, f"bench_{size}.s")
            count = generate(src, size)
            out = os.path.join(tmp, "out.o65")
            gcc = min(timed(["gcc", "-E", "-"], src)[0] for _ in range(args.repeat))
            kes = min(timed([args.kestrel, "-o", out, src], os.devnull)[0] for _ in range(args.repeat))
            peak = peak_of([args.kestrel, "-o", out, src]) / 1024.0
            results.append((count, gcc, kes, peak))
            print(f"{count:>11} {gcc:>9.3f} {kes:>10.3f} {kes / gcc:>6.2f} {peak:>9.1f}")
    if len(results) >= 2:
        (c0, _, k0, _), (c1, _, k1, _) = results[0], results[-1]
        print(f"growth: {c1 / c0:.1f}x statements -> {k1 / k0:.2f}x time")


if __name__ == "__main__":
    main()
