#!/usr/bin/env bash
# Runs one Windows program under 64-bit Wine, with the prefix and DLL path that
# tools/windows/wine-env.sh exported; CTest's emulator for the Windows build.
exec /usr/lib/wine/wine64 "$@"
