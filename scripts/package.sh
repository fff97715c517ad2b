#!/usr/bin/env bash
# Builds the Debian package of vantor-query from a clean build folder and checks it:
#   bash scripts/package.sh [OUT_DIR]      (default OUT_DIR: build-package/)
# The package is OUT_DIR/vantor-query_VERSION_ARCH.deb. The build uses Debian's build flags
# (dpkg-buildflags, hardening on); the checks are its control fields, its exact file list, the
# extracted binary running, and lintian without errors (its warnings are printed). Missing tools
# (dpkg-dev, lintian) are installed with apt-get when run as root.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-$root/build-package}
build=$out/build
fail() { echo "package.sh: FAIL: $*" >&2; exit 1; }

needed=()
command -v dpkg-shlibdeps >/dev/null || needed+=(dpkg-dev)
command -v lintian >/dev/null || needed+=(lintian)
command -v scdoc >/dev/null || needed+=(scdoc)
if [ ${#needed[@]} -gt 0 ]; then
    if [ "$(id -u)" -ne 0 ]; then
        echo "package.sh: missing Debian packages: ${needed[*]}; install them with:" >&2
        echo "  sudo apt-get install ${needed[*]}" >&2
        exit 1
    fi
    echo "Installing ${needed[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends "${needed[@]}" >/dev/null
fi

# A clean build: nothing of an earlier configure or build is reused.
rm -rf "$build"
mkdir -p "$build"
# The same sources give the same package: its time stamps (files, changelog) are those of the
# last commit.
if git -C "$root" rev-parse --git-dir >/dev/null 2>&1; then
    SOURCE_DATE_EPOCH=$(git -C "$root" log -1 --format=%ct)
    export SOURCE_DATE_EPOCH
fi
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cppflags=$(dpkg-buildflags --get CPPFLAGS)
cxxflags=$(dpkg-buildflags --get CXXFLAGS)
ldflags=$(dpkg-buildflags --get LDFLAGS)
echo "Building vantor-query (log: $build/package-build.log)..."
if ! { cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=None -DBUILD_TESTING=OFF \
           -DCMAKE_CXX_FLAGS="$cppflags $cxxflags" -DCMAKE_EXE_LINKER_FLAGS="$ldflags" \
           "${launcher[@]}" &&
       cmake --build "$build" -j "$(nproc)" --target vantor-query install-files &&
       (cd "$build" && cpack -G DEB -B "$out"); } >"$build/package-build.log" 2>&1; then
    tail -30 "$build/package-build.log"
    fail "the build or cpack failed"
fi

version=$(sed -n 's/^project(Kestrava VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")
arch=$(dpkg --print-architecture)
deb=$out/vantor-query_${version}_$arch.deb
[ -f "$deb" ] || fail "no $deb (cpack made: $(ls "$out"/*.deb 2>/dev/null || echo nothing))"

# Control fields.
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = vantor-query ] || fail "Package: $(field Package)"
[ "$(field Version)" = "$version" ] || fail "Version: $(field Version)"
[ "$(field Architecture)" = "$arch" ] || fail "Architecture: $(field Architecture)"
[ "$(field Section)" = net ] || fail "Section: $(field Section)"
[ "$(field Priority)" = optional ] || fail "Priority: $(field Priority)"
[[ $(field Maintainer) =~ ^[^\<]+\ \<[^@\>]+@[^\>]+\>$ ]] || fail "Maintainer: $(field Maintainer)"
[[ $(field Description) == "query Kestrava game servers from the command line"$'\n'* ]] ||
    fail "Description: $(field Description)"
depends=$(field Depends)
[[ $depends =~ (^|, )libqt6core6( |,|$) ]] || fail "Depends lacks libqt6core6: $depends"
[[ ! $depends =~ libqt6(gui|widgets|network|dbus|opengl) ]] ||
    fail "Depends names a library vantor-query does not link: $depends"

# The file list, exactly.
files=$(dpkg-deb -c "$deb" | awk '{print $1, $2, $NF}' | LC_ALL=C sort -k3)
expected="drwxr-xr-x root/root ./usr/
drwxr-xr-x root/root ./usr/bin/
-rwxr-xr-x root/root ./usr/bin/vantor-query
drwxr-xr-x root/root ./usr/share/
drwxr-xr-x root/root ./usr/share/bash-completion/
drwxr-xr-x root/root ./usr/share/bash-completion/completions/
-rw-r--r-- root/root ./usr/share/bash-completion/completions/vantor-query
drwxr-xr-x root/root ./usr/share/doc/
drwxr-xr-x root/root ./usr/share/doc/vantor-query/
-rw-r--r-- root/root ./usr/share/doc/vantor-query/changelog.gz
-rw-r--r-- root/root ./usr/share/doc/vantor-query/copyright
drwxr-xr-x root/root ./usr/share/doc/vantor-query/examples/
-rw-r--r-- root/root ./usr/share/doc/vantor-query/examples/vantor-metrics.service
-rw-r--r-- root/root ./usr/share/doc/vantor-query/examples/vantor-metrics.timer
drwxr-xr-x root/root ./usr/share/man/
drwxr-xr-x root/root ./usr/share/man/man1/
-rw-r--r-- root/root ./usr/share/man/man1/vantor-query.1.gz"
[ "$files" = "$expected" ] ||
    fail "the file list differs:$(diff <(echo "$expected") <(echo "$files") || true)"

# The extracted binary runs.
extracted=$out/extracted
rm -rf "$extracted"
dpkg-deb -x "$deb" "$extracted"
[ "$("$extracted/usr/bin/vantor-query" --version)" = "vantor-query $version" ] ||
    fail "the packaged vantor-query does not run"
# A port below 1000 is never queried: a round without any network.
set +e
metrics=$("$extracted/usr/bin/vantor-query" --prometheus 127.0.0.1:9 2>/dev/null)
status=$?
set -e
[ "$status" -eq 1 ] && grep -q '^vantor_server_up{server="127.0.0.1:9",name="",map=""} 0$' <<<"$metrics" ||
    fail "the packaged vantor-query --prometheus printed (status $status): $metrics"

# lintian: no errors; the warnings and notes are shown.
set +e
lintian --display-info "$deb" >"$out/lintian.txt" 2>&1
lintian_status=$?
set -e
cat "$out/lintian.txt"
if grep -q '^E: ' "$out/lintian.txt" || [ "$lintian_status" -ne 0 ]; then
    fail "lintian reports errors (exit status $lintian_status)"
fi
echo "lintian: no errors; $(grep -c '^W: ' "$out/lintian.txt" || true) warning(s), $(grep -c '^I: ' "$out/lintian.txt" || true) note(s)"
echo "Package: $deb"
