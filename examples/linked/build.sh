#!/bin/sh
# Builds the linked example: three sources assembled to O65 objects and one to an IPS
# patch, linked into one IPS patch, which is applied to a blank 4 MiB image. Prints
# where each module landed (its file offset; the CPU address is $C00000 higher).
# Usage: build.sh [<build directory>]   (default: ../../build)
set -eu
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../../build}" && pwd)
out="$build/example"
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
step "$out/boot_patch.ips" "$build/kestrel" -I -o "$out/boot_patch.ips" boot_patch.s 2>"$out/boot_patch.listing"

step "$out/game.ips" "$build/kestrel-link" -o "$out/game.ips" \
    "$out/main.o65" "$out/text.o65" "$out/font.o65" "$out/boot_patch.ips"

rm -f "$out/game.sfc"
"$build/apply_ips" "$out/game.ips" "$out/game.sfc" >"$out/records.txt"

# One record per module, in the order of the linker's inputs.
echo "module          file offset  size"
printf '%s\n' main.o65 text.o65 font.o65 boot_patch.ips | paste -d' ' - "$out/records.txt" |
    awk '{ printf "%-15s %-12s %s %s\n", $1, $2, $3, $4 }'
echo "image: $out/game.sfc"
