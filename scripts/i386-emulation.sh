#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Lets this machine start 32-bit x86 programs (the 32-bit Wine of ./test --windows32) where
# the kernel runs no 32-bit code itself: qemu-i386 from qemu-user-static, registered with
# binfmt_misc (mounted first if it is not). Debian registers no i386 handler on amd64, whose
# kernel usually runs such programs natively. Needs root.
#   scripts/i386-emulation.sh on|off
# `off` removes the handler again: while it is there, every Wine prefix made on the machine
# also sets up its 32-bit side, under emulation, which takes minutes instead of seconds.
set -euo pipefail
binfmt=/proc/sys/fs/binfmt_misc
qemu=/usr/bin/qemu-i386-static
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
case ${1:-} in
  on)
    [ -x "$qemu" ] || { echo "i386-emulation: $qemu is missing (package qemu-user-static)" >&2; exit 1; }
    [ -f "$binfmt/status" ] || $sudo mount -t binfmt_misc binfmt_misc "$binfmt"
    if [ ! -e "$binfmt/qemu-i386" ]; then
      # The ELF header of a 32-bit x86 program or shared object (qemu's own table); F opens
      # the emulator now, so it is found from any mount namespace.
      magic='\x7fELF\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x03\x00'
      mask='\xff\xff\xff\xff\xff\xfe\xfe\x00\xff\xff\xff\xff\xff\xff\xff\xff\xfe\xff\xff\xff'
      echo ":qemu-i386:M::$magic:$mask:$qemu:F" | $sudo tee "$binfmt/register" >/dev/null
    fi
    echo "32-bit x86 programs run through $(sed -n 's/^interpreter //p' "$binfmt/qemu-i386")"
    ;;
  off)
    [ ! -e "$binfmt/qemu-i386" ] || echo -1 | $sudo tee "$binfmt/qemu-i386" >/dev/null
    echo "32-bit x86 programs: no emulation"
    ;;
  *)
    echo "usage: i386-emulation.sh on|off" >&2
    exit 2
    ;;
esac
