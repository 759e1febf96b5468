#!/usr/bin/env bash
# Gives the Wine prefix a full-able drive Q: backed by a 64 KiB tmpfs, for the
# full-disk test of the Windows build:  small-disk.sh mount|unmount PREFIX
# Where mounting is not allowed (not root), Q: is simply absent and the test
# says it was skipped.
set -uo pipefail
action=$1
prefix=$2
disk="$prefix-smalldisk"
link="$prefix/dosdevices/q:"
case "$action" in
  mount)
    mkdir -p "$disk" "$prefix/dosdevices"
    mountpoint -q "$disk" || mount -t tmpfs -o size=64k tmpfs "$disk" 2>/dev/null || { echo "no small disk: cannot mount"; exit 0; }
    ln -sfn "$disk" "$link"
    ;;
  unmount)
    rm -f "$link"
    mountpoint -q "$disk" && umount "$disk"
    rmdir "$disk" 2>/dev/null || true
    ;;
esac
exit 0
