# Sourced by the scripts in this folder: makes sure the Debian packages the
# builds and tests need are installed. As root it installs what is missing;
# otherwise it names the missing packages and stops.

# package name, then a file or command that shows it is installed
MVB_PACKAGES=(
  "cmake:/usr/bin/cmake"
  "ninja-build:/usr/bin/ninja"
  "g++:/usr/bin/g++"
  "clang:/usr/bin/clang"
  "libclang-rt-14-dev:/usr/lib/llvm-14/lib/clang/14.0.6/lib/linux/libclang_rt.fuzzer-x86_64.a"
  "python3:/usr/bin/python3"
  "mingw-w64:/usr/bin/x86_64-w64-mingw32-g++-posix"
  "wine:/usr/bin/wine"
  "wine64:/usr/lib/wine/wine64"
  "googletest:/usr/src/googletest/CMakeLists.txt"
  "libgtest-dev:/usr/include/gtest/gtest.h"
  "libgmock-dev:/usr/include/gmock/gmock.h"
  "libbenchmark-dev:/usr/include/benchmark/benchmark.h"
  "libinih-dev:/usr/include/ini.h"
  "openjdk-17-jdk-headless:/usr/bin/javac"
  "junit5:/usr/share/java/junit-platform-console-standalone.jar"
  "libjna-java:/usr/share/java/jna.jar"
  "maven:/usr/bin/mvn"
  "libmaven-resources-plugin-java:/usr/share/maven-repo/org/apache/maven/plugins/maven-resources-plugin/3.3.0"
  "libmaven-compiler-plugin-java:/usr/share/maven-repo/org/apache/maven/plugins/maven-compiler-plugin/3.10.1"
  "libmaven-dependency-plugin-java:/usr/share/maven-repo/org/apache/maven/plugins/maven-dependency-plugin/3.5.0"
)

mvb_ensure_packages() {
  local missing=() entry pkg probe
  for entry in "${MVB_PACKAGES[@]}"; do
    pkg=${entry%%:*}
    probe=${entry#*:}
    [ -e "$probe" ] || missing+=("$pkg")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  if [ "$(id -u)" -eq 0 ]; then
    echo "Installing missing packages: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq || return 1
    apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null || return 1
  else
    echo "Missing Debian packages: ${missing[*]}" >&2
    echo "Install them with: sudo apt-get install ${missing[*]}" >&2
    return 1
  fi
}

# Wine's prefix: the one the caller has set in WINEPREFIX (a relative one
# taken from the caller's folder), else build/wineprefix inside the build
# tree, so that a run never touches the user's own Wine set-up unless asked
# to; the first start creates it. Its server is restarted here.
mvb_setup_wine() {
  if [ -n "${WINEPREFIX:-}" ]; then
    WINEPREFIX=$(realpath -ms -- "$WINEPREFIX")
  else
    WINEPREFIX="$MVB_ROOT/build/wineprefix"
  fi
  export WINEPREFIX
  MVB_WINE_STARTED=1
  export WINEDEBUG=-all
  export WINEDLLOVERRIDES="mscoree,mshtml="
  # One persistent server for the whole run, started here with no pipes
  # of ours: a server started by a test would inherit CTest's output pipe
  # and keep CTest waiting.
  wineserver -k >/dev/null 2>&1 || true
  wineserver -p </dev/null >/dev/null 2>&1
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    echo "Creating the Wine prefix (first run only)..."
  fi
  wineboot -i </dev/null >/dev/null 2>&1 || true
}

mvb_stop_wine() {
  wineserver -k >/dev/null 2>&1 || true
}
