#!/usr/bin/env bash
# Builds, once, the libraries a Windows build of xunjitong links against, outside the tree:
#   icu    ICU from Debian's source package, with only the data Qt uses
#   qt     qtbase from Debian's source package, on that ICU, so QStringDecoder knows GBK and Big5;
#          only what the program and its tests use
#   gtest  GoogleTest and GoogleMock from /usr/src/googletest
#   boost  a folder holding only Debian's Boost headers, so /usr/include stays out of the build
#   xlsx   zlib, minizip and libxlsxwriter from Debian's source packages, static: the Excel tables
#   sqlite SQLite from Debian's source package, static: the watch's history, through Qt's SQL module
# Each lands in ${XDG_CACHE_HOME:-$HOME/.cache}/xunjitong/NAME-HASH, the hash taken over the steps
# that build it, the toolchain file and the source version, with NAME linking to it; a finished one
# is only printed. Usage: deps.sh [icu|sqlite|qt|gtest|boost|xlsx]... (all of them by default)
# Needs tools/setup.sh windows.
set -euo pipefail
# Builds run inside $(...), which would otherwise drop set -e.
shopt -s inherit_errexit

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
toolchain=$root/cmake/toolchains/mingw-w64-x86_64.cmake
cache=${XDG_CACHE_HOME:-$HOME/.cache}/xunjitong
mingw=x86_64-w64-mingw32
jobs=${JOBS:-2}

# Unpacks a Debian source package once per version; prints the folder.
debian_source() {
  local version dir
  version=$(apt-cache showsrc --only-source "$1" | sed -n 's/^Version: //p' | sort -V | tail -n1)
  [ -n "$version" ] || { echo "no source package $1: run tools/setup.sh windows" >&2; return 1; }
  dir=$cache/src/$1-$version
  if [ ! -d "$dir" ]; then
    local dl=$cache/src/download-$1
    rm -rf "$dl" && mkdir -p "$dl"
    (cd "$dl" && apt-get source -qq --download-only "$1=$version" >&2 &&
      dpkg-source -x --no-copy ./*.dsc "$dir" >&2)
    rm -rf "$dl"
  fi
  echo "$dir"
}

# Runs build_NAME into NAME-HASH unless that is done already; the rest of the arguments are what
# the build depends on besides its own steps. Prints the prefix.
cached() {
  local name=$1 hash out start
  shift
  hash=$({ declare -f "build_$name"; cat "$toolchain"; printf '%s\n' "$@"; } | sha256sum | cut -c1-12)
  out=$cache/$name-$hash
  if [ ! -f "$out/.done" ]; then
    echo "building $name into $out (log: $cache/$name-$hash.log)" >&2
    rm -rf "$out" && mkdir -p "$out"
    # Qt's qt-cmake chains to the toolchain file it was built with, so it gets a copy of its own.
    cp "$toolchain" "$out/mingw-w64-x86_64.cmake"
    start=$SECONDS
    # Started apart, since bash ignores set -e in a function called as a condition.
    "build_$name" "$out" "$@" >"$cache/$name-$hash.log" 2>&1 &
    if ! wait $!; then
      tail -n 30 "$cache/$name-$hash.log" >&2
      echo "building $name failed; the whole log: $cache/$name-$hash.log" >&2
      return 1
    fi
    echo "built $name in $((SECONDS - start)) s, $(du -sh "$out" | cut -f1)" >&2
    touch "$out/.done"
  fi
  ln -sfn "$(basename "$out")" "$cache/$name"
  echo "$out"
}

# ICU's data is made by ICU's own tools, which run on this machine. Debian's icu-devtools are those
# tools built from the very source package built here, so the cross build is pointed at them
# instead of a native build of ICU: it reads only the two settings files that configuring ICU for
# this machine writes, and calls icupkg and pkgdata. Of the data, Qt reads the converters
# (QStringDecoder), the time zones (QTimeZone on Windows) and the root collation (QCollator); the
# rest, mostly locale names and dictionaries, is left out. Qt links ICU's common and i18n
# libraries and the data, so the I/O library is not built.
build_icu() {
  local out=$1 src=$2 tools_version=$3 b=$cache/build/icu tool
  if [ "$tools_version" != "$(basename "$src" | sed 's/^icu-//')" ]; then
    echo "icu-devtools $tools_version is not the version of $src: run tools/setup.sh windows" >&2
    return 1
  fi
  rm -rf "$b" && mkdir -p "$b/native/bin" "$b/cross"
  cp -a "$src" "$b/icu"
  (cd "$b/native" && ../icu/source/configure --disable-tests --disable-samples --disable-extras \
    --disable-layoutex --disable-icuio && make config/icucross.mk config/icucross.inc)
  for tool in icupkg pkgdata; do
    ln -s "$(PATH=/usr/sbin:/usr/bin command -v "$tool")" "$b/native/bin/$tool"
  done

  local dat=$b/icu/source/data/in/icudt72l.dat icupkg=$b/native/bin/icupkg
  "$icupkg" -l "$dat" |
    grep -vxE '[^/]*\.cnv|cnvalias\.icu|(zoneinfo64|timezoneTypes|metaZones|windowsZones)\.res|coll/(root\.res|ucadata\.icu)' \
      >"$b/left-out.lst"
  # icupkg names the items after the file it writes, so the trimmed one keeps ICU's name.
  mkdir "$b/trimmed"
  "$icupkg" -r "$b/left-out.lst" "$dat" "$b/trimmed/icudt72l.dat"
  mv "$b/trimmed/icudt72l.dat" "$dat"
  "$icupkg" -l "$dat" >&2

  (cd "$b/cross" && CC="ccache $mingw-gcc-posix" CXX="ccache $mingw-g++-posix" ../icu/source/configure \
    --host=$mingw --with-cross-build="$b/native" --prefix="$out" \
    --disable-tests --disable-samples --disable-extras --disable-layoutex --disable-icuio --disable-tools &&
    make -j"$jobs" && make install)
  rm -rf "$b"
}

# Only what the program and its tests use; -icu is what gives QStringDecoder the legacy encodings.
# Direct2D stays on: without it qwindows.dll does not link. Each feature switched off below is one
# that nothing of ours includes or calls, and that the Windows tests, the zip and the installer
# check pass without; the plugins that remain are qwindows (shipped), qoffscreen (the tests),
# qminimal and qcertonlybackend (no feature turns those two off; neither is loaded or shipped).
build_qt() {
  local out=$1 src=$2 icu=$3 sqlite=$4 b=$cache/build/qt feature off=()
  # Kept inside the function, so that the cache's hash covers them.
  local features_off=(
    # No OpenGL, Vulkan, XML, printing or Qt Concurrent, no tablets, JPEG or D-Bus. SQL stays
    # on: the watch keeps its history in SQLite through Qt's SQL module (its qsqlite plugin, on
    # the SQLite built here); the module's other drivers are switched off below.
    vulkan xml printsupport concurrent tabletevent jpeg
    # The Direct2D platform plugin (qdirect2d), a second build of the windows one: qwindows is used.
    direct2d1_1
    # Image format and input plugins (qgif, qico, qtuiotouchplugin): the program reads only its
    # PNG icons, which Qt reads without a plugin, and has no touch input.
    gif ico tuiotouch
    # The program sets the Fusion style itself, and the zip never held the Vista style plugin.
    style-windowsvista
    # Gui parts never used: ODF writing, Markdown, animated images, undo stacks. PDF writing
    # stays on for the watch's report (QPdfWriter), and the tray for the watch, which keeps
    # checking from it when its window is closed (QSystemTrayIcon).
    textodfwriter textmarkdownreader textmarkdownwriter movie
    undocommand undostack undogroup
    # Widgets never used: graphics view, MDI area, calendar and date edits, colour, font and wizard
    # dialogs, the undo view.
    graphicsview mdiarea calendarwidget datetimeedit colordialog fontdialog wizard undoview
    # Nor these dialogs and widgets, which no other part of Qt we build needs.
    filedialog inputdialog errormessage progressdialog dial lcdnumber splashscreen toolbox
    keysequenceedit fontcombobox
    # The lookups speak HTTP through their own client and use Qt's network module only to parse
    # cookies: no QNetworkAccessManager, TLS (Schannel), disk cache, DNS records or SCTP. Local
    # sockets stay on: a second start of the watch hands its arguments to the first through
    # QLocalServer.
    http schannel ssl networkdiskcache dnslookup sctp
    # The SQL drivers other than SQLite's.
    sql-odbc sql-psql sql-mysql sql-oci sql-db2 sql-ibase
  )
  rm -rf "$b" && mkdir -p "$b"
  # -optimize-size: -Os throughout, where Qt would build QtCore and QtGui at -O3 and the rest at
  # -O2. The DLLs are smaller and compile in much less time; the program's own loops, which its
  # speed targets measure, are compiled with the program.
  # FreeType stays: the program draws text with the system's font engines, but the offscreen
  # platform plugin, which the tests run on, is built only with FreeType.
  # -no-harfbuzz: characters map to the font's glyphs one by one, which is all that Chinese, digits
  # and Latin letters, everything the program shows, need; only scripts that join or reorder
  # letters (Arabic, Indic, Thai) need HarfBuzz's shaping.
  for feature in "${features_off[@]}"; do off+=("-no-feature-$feature"); done
  # Qt compiles with precompiled headers, which ccache passes straight to the compiler. Telling
  # ccache to cache them anyway made a cold build a third slower (2640 s against 1990 s on two
  # cores), and the finished Qt is kept here as a whole anyway.
  (cd "$b" && "$src/configure" -prefix "$out" -release -nomake examples -nomake tests \
    -icu -qt-zlib -qt-libpng -qt-freetype -no-harfbuzz -qt-pcre -qt-doubleconversion \
    -no-openssl -no-dbus -no-opengl -optimize-size -sql-sqlite -system-sqlite "${off[@]}" \
    -- -G Ninja -DCMAKE_TOOLCHAIN_FILE="$out/mingw-w64-x86_64.cmake" -DCMAKE_PREFIX_PATH="$icu;$sqlite" \
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
    -DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache &&
    cmake --build . --parallel "$jobs" && cmake --install .)
  rm -rf "$b"
}

build_gtest() {
  local out=$1 b=$cache/build/gtest
  rm -rf "$b"
  cmake -S /usr/src/googletest -B "$b" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$out/mingw-w64-x86_64.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$out" -DCMAKE_CXX_COMPILER_LAUNCHER=ccache
  cmake --build "$b" --parallel "$jobs" && cmake --install "$b"
  rm -rf "$b"
}

# Boost is header-only here, and Debian's headers do for Windows too; a prefix of their own lets
# CMake find them without opening the rest of /usr/include to the cross build.
build_boost() {
  mkdir -p "$1/include" && ln -s /usr/include/boost "$1/include/boost"
}

# The Excel tables' libraries: libxlsxwriter writes them; minizip's unzip (with zlib) reads them, and
# its zip is what libxlsxwriter packs with, as Debian builds it. Static libraries, so that the zip
# and the installer ship no more DLLs. Each is a handful of C files, compiled here directly rather
# than through their own build systems, with the defines those would set for MinGW.
build_xlsx() {
  local out=$1 zlib=$2 minizip=$3 xlsxwriter=$4 b=$cache/build/xlsx part file
  local cc=(ccache "$mingw-gcc-posix" -O2 -w) ar=$mingw-ar
  rm -rf "$b" && mkdir -p "$b/zlib" "$b/minizip" "$b/xlsxwriter" "$out/include/minizip" "$out/lib"
  for part in adler32 compress crc32 deflate gzclose gzlib gzread gzwrite infback inffast inflate \
    inftrees trees uncompr zutil; do
    "${cc[@]}" -c "$zlib/$part.c" -o "$b/zlib/$part.o"
  done
  "$ar" rcs "$out/lib/libz.a" "$b"/zlib/*.o
  cp "$zlib/zlib.h" "$zlib/zconf.h" "$out/include/"

  for part in ioapi unzip zip; do
    "${cc[@]}" -DNOCRYPT -DNOUNCRYPT -I"$out/include" -c "$minizip/$part.c" -o "$b/minizip/$part.o"
  done
  "$ar" rcs "$out/lib/libminizip.a" "$b"/minizip/*.o
  cp "$minizip"/{ioapi,unzip,zip}.h "$out/include/minizip/"

  for file in "$xlsxwriter"/src/*.c "$xlsxwriter"/third_party/tmpfileplus/tmpfileplus.c \
    "$xlsxwriter"/third_party/md5/md5.c; do
    "${cc[@]}" -DUSE_SYSTEM_MINIZIP -DNOCRYPT -DNOUNCRYPT -I"$xlsxwriter/include" -I"$out/include" \
      -c "$file" -o "$b/xlsxwriter/$(basename "$file" .c).o"
  done
  "$ar" rcs "$out/lib/libxlsxwriter.a" "$b"/xlsxwriter/*.o
  cp -r "$xlsxwriter"/include/xlsxwriter.h "$xlsxwriter"/include/xlsxwriter "$out/include/"
  rm -rf "$b"
}

# Debian's source package holds SQLite's own tree, whose one-file form (sqlite3.c) its build makes
# with tclsh on this machine; that file is then compiled for Windows into a static library, which
# Qt's SQLite plugin links, so that no sqlite3.dll is shipped.
build_sqlite() {
  local out=$1 src=$2 b=$cache/build/sqlite
  rm -rf "$b" && mkdir -p "$b/native" "$out/include" "$out/lib"
  (cd "$b/native" && "$src/configure" --disable-tcl >&2 && make sqlite3.c >&2)
  ccache "$mingw-gcc-posix" -O2 -w -DSQLITE_THREADSAFE=1 -DSQLITE_ENABLE_COLUMN_METADATA \
    -c "$b/native/sqlite3.c" -o "$b/sqlite3.o"
  "$mingw-ar" rcs "$out/lib/libsqlite3.a" "$b/sqlite3.o"
  cp "$b/native/sqlite3.h" "$src/src/sqlite3ext.h" "$out/include/"
  rm -rf "$b"
}

icu_tools_version() { dpkg-query -W -f='${Version}' icu-devtools; }

main() {
  # Each build on a line of its own: in an && list bash would ignore set -e inside it too.
  local want=("$@") name icu="" sqlite="" qt prefix
  ((${#want[@]})) || want=(boost xlsx icu sqlite gtest qt)
  for name in "${want[@]}"; do
    case $name in
      icu)
        icu=$(cached icu "$(debian_source icu)" "$(icu_tools_version)")
        echo "ICU: $icu (DLLs in $icu/bin)" ;;
      sqlite)
        sqlite=$(cached sqlite "$(debian_source sqlite3)")
        echo "SQLite: $sqlite" ;;
      qt)
        [ -n "$icu" ] || icu=$(cached icu "$(debian_source icu)" "$(icu_tools_version)")
        [ -n "$sqlite" ] || sqlite=$(cached sqlite "$(debian_source sqlite3)")
        qt=$(cached qt "$(debian_source qt6-base)" "$icu" "$sqlite")
        echo "Qt: $qt (qt-cmake: $qt/bin/qt-cmake)" ;;
      gtest)
        prefix=$(cached gtest "$(dpkg-query -W -f='${Version}' googletest)")
        echo "GoogleTest: $prefix" ;;
      boost)
        prefix=$(cached boost "$(dpkg-query -W -f='${Version}' libboost-dev)")
        echo "Boost headers: $prefix/include" ;;
      xlsx)
        prefix=$(cached xlsx "$(debian_source zlib)" "$(debian_source minizip)" \
          "$(debian_source libxlsxwriter)")
        echo "zlib, minizip, libxlsxwriter: $prefix" ;;
      *) echo "usage: $0 [icu|sqlite|qt|gtest|boost|xlsx]..." >&2; return 2 ;;
    esac
  done
}

# One line, so that bash has read all of it before the long builds start.
main "$@"; exit
