#!/bin/sh
# Builds the example of examples/linked/ as a ROM image and boots it in a cycle-accurate
# SNES emulator core: after a few frames the program must have written its marker "OK"
# to work RAM and its message to the screen map in video RAM.
# Usage: boot_example.sh hirom|lorom <build directory> <libretro_boot program>
# The core is Debian's libretro-bsnes-mercury-accuracy, fetched once with apt-get download
# into <build directory>/emulator-core (or named by KESTREL_BSNES_CORE). Where it cannot
# be had, the test is skipped (status 77) with a message.
set -u
mapping=$1
build=$2
frontend=$3
here=$(cd "$(dirname "$0")" && pwd)
skip=77

core=${KESTREL_BSNES_CORE:-}
if [ -z "$core" ]; then
    store="$build/emulator-core"
    core=$(find "$store" -name 'bsnes_mercury_accuracy_libretro.so' 2>/dev/null | head -n 1)
    if [ -z "$core" ]; then
        mkdir -p "$store" &&
            (cd "$store" && apt-get download libretro-bsnes-mercury-accuracy >download.log 2>&1) &&
            dpkg -x "$store"/libretro-bsnes-mercury-accuracy_*.deb "$store/root" ||
            { echo "skipped: the emulator core libretro-bsnes-mercury-accuracy could not be fetched" \
                   "(apt-get download; see $store/download.log)"; exit $skip; }
        core=$(find "$store" -name 'bsnes_mercury_accuracy_libretro.so' | head -n 1)
    fi
fi
if [ ! -f "$core" ]; then
    echo "skipped: no emulator core at '$core'"
    exit $skip
fi

if [ "$mapping" = lorom ]; then
    "$here/../../examples/linked/build.sh" --lorom "$build" || exit 1
else
    "$here/../../examples/linked/build.sh" "$build" || exit 1
fi
# The message starts at word $21 of the screen map: row 1, column 1.
exec "$frontend" "$core" "$build/example-$mapping/game.sfc" 10 wram:0=OK "vram-low:21=Hello from the linker!"
