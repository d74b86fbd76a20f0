# Sourced by scripts that run Windows builds under Wine:
#   source tools/windows/wine-env.sh PREFIX_DIR
#   timeout 120 "$XJT_WINE" program.exe ARGS...
# PREFIX_DIR is the Wine prefix to use, made on first use. Qt, ICU and the MinGW runtime DLLs come
# from where tools/windows/deps.sh and Debian put them. The wineserver runs until the sourcing
# script exits (this sets its EXIT trap), so no Wine process outlives it.

export WINEPREFIX=$1 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
XJT_WINE=/usr/lib/wine/wine64
# The libraries tools/windows.sh linked for this tree, or the cache's own links.
xjt_deps=${XJT_WINDOWS_DEPS:-${XDG_CACHE_HOME:-$HOME/.cache}/xunjitong}

xjt_windows_path() { local p=${1//\//\\}; printf 'Z:%s' "$p"; }
WINEPATH=""
for d in "$xjt_deps/qt/bin" "$xjt_deps/icu/bin" /usr/lib/gcc/x86_64-w64-mingw32/12-posix \
  /usr/x86_64-w64-mingw32/lib; do
  WINEPATH+="$(xjt_windows_path "$d");"
done
export WINEPATH

wine_stop() { wineserver -k 2>/dev/null || true; wineserver -w 2>/dev/null || true; }
wine_run() { "$XJT_WINE" "$@"; }
trap wine_stop EXIT

if [ ! -f "$WINEPREFIX/system.reg" ]; then
  mkdir -p "$WINEPREFIX"
  timeout 300 "$XJT_WINE" wineboot --init >/dev/null 2>&1
  # Dialogs ask for these faces; with WenQuanYi in their place they draw Chinese.
  xjt_reg=$WINEPREFIX/xjt-fonts.reg
  {
    printf 'Windows Registry Editor Version 5.00\r\n\r\n'
    printf '[HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows NT\\CurrentVersion\\FontSubstitutes]\r\n'
    for face in "MS Shell Dlg" "MS Shell Dlg 2" Tahoma SimSun 宋体; do
      printf '"%s"="WenQuanYi Micro Hei"\r\n' "$face"
    done
  } | iconv -f UTF-8 -t UTF-16 >"$xjt_reg"
  timeout 120 "$XJT_WINE" regedit /S "$(xjt_windows_path "$xjt_reg")"
  timeout 60 wineserver -w
fi
wineserver -p
# Wine's own services start with the first program and live on; started here, away from any
# caller's output, they cannot hold open the pipe a test runner waits on.
timeout 120 "$XJT_WINE" wineboot >/dev/null 2>&1 </dev/null
