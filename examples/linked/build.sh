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

for module in main text font; do
    "$build/kestrel" -o "$out/$module.o65" "$module.s" 2>"$out/$module.listing"
done
# shellcheck disable=SC2086 # $defines is empty or one option with its argument
"$build/kestrel" $defines --rom-mapping "$mapping" -I -o "$out/boot_patch.ips" boot_patch.s \
    2>"$out/boot_patch.listing"

"$build/kestrel-link" --rom-mapping "$mapping" --image "$out/game.sfc" --checksum --map "$out/game.map" \
    "$out/main.o65" "$out/text.o65" "$out/font.o65" "$out/boot_patch.ips"

sed '/^$/q' "$out/game.map"
echo "image: $out/game.sfc ($mapping)"
