#!/bin/sh
# Builds the linked example into a ROM image: three sources assembled to O65 objects and
# one (boot code, internal header and vectors) to an IPS patch, linked into game.sfc
# with its header checksum. HiROM by default; with --lorom the same sources make a LoROM
# image. Prints where each module landed (the first section of the link map).
# Usage: build.sh [--lorom] [<build directory>]   (default: ../../build)
set -eu
mapping=hirom
defines=
if [ "${1:-}" = --lorom ]; then
    mapping=lorom
    defines="-D LOROM"
    shift
fi
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../../build}" && pwd)
out="$build/example-$mapping"
mkdir -p "$out"
cd "$here"   # the preprocessor finds hardware.inc in the current directory

# Runs a step that writes the file $1 and stops the build when it fails, deleting that
# file first, as make's .DELETE_ON_ERROR does: a run that reports errors still writes its
# output in full (status 1), and a broken object left behind would be taken for a good
# one by whoever links it next.
exec 3>&2   # the terminal's standard error, for the steps whose messages go to a listing
step() {
    target=$1
    shift
    status=0
    "$@" || status=$?
    if [ "$status" -ne 0 ]; then
        rm -f "$target"
        echo "build.sh: making $target failed with status $status" >&3
        exit "$status"
    fi
}

for module in main text font; do
    step "$out/$module.o65" "$build/kestrel" -o "$out/$module.o65" "$module.s" 2>"$out/$module.listing"
done
# shellcheck disable=SC2086 # $defines is empty or one option with its argument
step "$out/boot_patch.ips" "$build/kestrel" $defines --rom-mapping "$mapping" -I -o "$out/boot_patch.ips" \
    boot_patch.s 2>"$out/boot_patch.listing"

cd "$out"     # so that the map names the modules by their file names alone
step "$out/game.sfc" "$build/kestrel-link" --rom-mapping "$mapping" --image game.sfc --checksum \
    --map game.map main.o65 text.o65 font.o65 boot_patch.ips

sed '/^$/q' game.map
echo "image: $out/game.sfc ($mapping)"
