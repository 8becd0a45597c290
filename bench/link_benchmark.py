#!/usr/bin/env python3
"""Benchmark of kestrel-link on many generated O65 modules.

Generates N deterministic 16-bit O65 objects directly (no assembler run), each with a
TEXT segment of code-like bytes, ten exported globals, internal word relocations and
word and long references to globals of other modules, then reports the linker's wall
time and peak memory (median and spread of the runs). At 10 000 modules the link holds
100 000 globals. The inputs reach the linker through a response file (@file), so the
command line stays short however many modules there are. At 100 000 modules (9.6 MB of
TEXT) not all of them fit into the 4 MiB image: the run then ends with status 1, and the
row says how many modules could not be placed and how many names stayed unresolved.

Usage: bench/link_benchmark.py [--link build/kestrel-link] [--sizes 1000,10000,100000] [--repeat 3]
"""
import argparse
import os
import resource
import struct
import subprocess
import sys
import tempfile
import time

GLOBALS_PER_MODULE = 10
EXTERNS_PER_MODULE = 6
TEXT_SIZE = 96


def reloc_table(entries):
    """Entries (address, type byte, extra bytes), ascending, offsets counted from -1."""
    out = bytearray()
    previous = -1
    for address, type_byte, extra in entries:
        distance = address - previous
        while distance > 254:
            out.append(255)
            distance -= 254
        out.append(distance)
        out.append(type_byte)
        out += extra
        previous = address
    out.append(0)
    return bytes(out)


def module_bytes(n, count):
    text = bytearray((n * 7 + i * 13) & 0xFF for i in range(TEXT_SIZE))
    entries = []
    # Internal word references to the module's own TEXT.
    for i in range(4):
        address = 2 + i * 8
        struct.pack_into("<H", text, address, i * 16)
        entries.append((address, 0x82, b""))
    # References to globals of other modules: words and longs through undefined names.
    names = []
    for k in range(EXTERNS_PER_MODULE):
        other = (n * 31 + k * 977 + 1) % count
        names.append(f"m{other}_g{(n + k) % GLOBALS_PER_MODULE}")
    for k, _ in enumerate(names):
        address = 40 + k * 8
        kind = 0x80 if k % 2 == 0 else 0xC0
        text[address:address + 3] = b"\0\0\0"
        entries.append((address, kind, struct.pack("<H", k)))
    entries.sort()

    out = bytearray(b"\x01\x00o65\x00")
    out += struct.pack("<H", 0x9000)
    out += struct.pack("<9H", 0, TEXT_SIZE, 0, 0, 0, 0, 0, 0, 0)
    out += b"\x10\x02kestrel 1.6.0\x00" + b"\x00"
    out += text
    out += struct.pack("<H", len(names))
    for name in names:
        out += name.encode() + b"\0"
    out += reloc_table(entries)
    out += b"\x00"  # DATA relocation table
    out += struct.pack("<H", GLOBALS_PER_MODULE)
    for g in range(GLOBALS_PER_MODULE):
        out += f"m{n}_g{g}".encode() + b"\0" + bytes([2]) + struct.pack("<H", g * 9)
    return bytes(out)


def run_once(link, response_file, output):
    """Wall time, own CPU time, peak memory and the messages of one run."""
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    start = time.perf_counter()
    result = subprocess.run([link, "-o", output, "@" + response_file], stdout=subprocess.DEVNULL,
                            stderr=subprocess.PIPE)
    wall = time.perf_counter() - start
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    messages = result.stderr.decode(errors="replace").splitlines()
    # Status 1 is a link that went through with errors: what did not fit is counted.
    if result.returncode not in (0, 1) or (result.returncode == 1 and not not_fitting(messages)):
        sys.exit(f"kestrel-link failed ({result.returncode}): {result.stderr.decode()[:500]}")
    cpu = (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)
    return wall, cpu, after.ru_maxrss, messages


def not_fitting(messages):
    """The modules that could not be placed and the names that stayed unresolved, as
    the run reported them."""
    unplaced = sum(1 for line in messages if "without address" in line or "could not be placed" in line)
    unresolved = sum(1 for line in messages if "undefined" in line and "Still" not in line)
    return unplaced, unresolved


def median(values):
    ordered = sorted(values)
    middle = len(ordered) // 2
    return ordered[middle] if len(ordered) % 2 else (ordered[middle - 1] + ordered[middle]) / 2


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--link", default="build/kestrel-link")
    parser.add_argument("--sizes", default="1000,10000,100000")
    parser.add_argument("--repeat", type=int, default=3)
    args = parser.parse_args()

    print(f"{'modules':>8} {'globals':>8} {'wall s':>8} {'spread s':>13} {'cpu s':>8} {'peak MiB':>9}  not placed, unresolved")
    rows = []
    for count in (int(s) for s in args.sizes.split(",")):
        with tempfile.TemporaryDirectory() as work:
            response_file = os.path.join(work, "modules.txt")
            with open(response_file, "w") as names:
                for n in range(count):
                    path = os.path.join(work, f"m{n}.o65")
                    with open(path, "wb") as f:
                        f.write(module_bytes(n, count))
                    names.write(path + "\n")
            output = os.path.join(work, "out.ips")
            runs = [run_once(args.link, response_file, output) for _ in range(args.repeat)]
            walls = [r[0] for r in runs]
            wall = median(walls)
            cpu = median([r[1] for r in runs])
            # ru_maxrss of children is the largest of all children so far, in KiB.
            peak = max(r[2] for r in runs) / 1024
            unplaced, unresolved = not_fitting(runs[-1][3])
            print(f"{count:>8} {count * GLOBALS_PER_MODULE:>8} {wall:>8.3f} {min(walls):>6.3f}-{max(walls):<6.3f} "
                  f"{cpu:>8.3f} {peak:>9.1f}  {unplaced}, {unresolved}")
            rows.append((count, wall))
    if len(rows) >= 2 and rows[0][1] > 0:
        (small, t_small), (large, t_large) = rows[0], rows[1]
        print(f"time ratio {t_large / t_small:.1f} for {large / small:.0f} times the modules")


if __name__ == "__main__":
    main()
