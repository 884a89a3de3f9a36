#!/bin/bash
# Runs the physics tests under ThreadSanitizer, with a Bullet built with it:
# the system's Bullet is not instrumented, so its work on the simulation
# thread would be invisible to the race checks. Debian's source of the
# installed libbullet-dev is fetched and built outside the checkout.
#
# What is checked of that source, and said when it is unpacked: with deb-src
# lines, apt-get source checks every file against the archive's signed
# Sources index. Without them the files come from the pool folder of the
# installed binary package, and dpkg-source checks the tar files against the
# sums in the .dsc; the .dsc itself is checked only when its maintainer's
# signature can be (the Debian keyring installed). TSAN_REQUIRE_SIGNED=1
# refuses a source whose .dsc is neither from the index nor validly signed.
#
#   scripts/tsan-physics.sh [work folder, default /tmp/torvimo-tsan] [ctest -R pattern]
#
# Needs cmake, ninja, g++, dpkg-source and curl; takes a few minutes the first
# time, then only rebuilds the project.
set -euo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
work=${1:-/tmp/torvimo-tsan}
pattern=${2:-physx_tests|physics_tests}
jobs=${JOBS:-$(nproc)}
mkdir -p "$work"

version=$(dpkg-query -W -f='${source:Version}' libbullet-dev)
upstream=${version%-*}
prefix=$work/bullet-tsan

if [ ! -f "$prefix/lib/pkgconfig/bullet.pc" ]; then
    cd "$work"
    if [ ! -d bullet-src ]; then
        # apt-get source needs deb-src lines; the pool works without them.
        checkedBy=index
        if ! apt-get source --download-only "bullet=$version" >/dev/null 2>&1; then
            checkedBy=pool
            # The source sits in the pool folder the package manager fetches
            # the installed binary package from.
            pool=$(apt-get download --print-uris libbullet-dev | head -n 1 | cut -d"'" -f2)
            pool=${pool%/*}
            for file in "bullet_$version.dsc" "bullet_$upstream.orig.tar.xz" "bullet_$version.debian.tar.xz"; do
                [ -f "$file" ] || curl -sfO "$pool/$file"
            done
        fi
        strict=()
        [ "$checkedBy" = pool ] && [ "${TSAN_REQUIRE_SIGNED:-0}" = 1 ] && strict=(--require-valid-signature)
        # Fails when a tar file does not match the .dsc's sums.
        if ! unpacked=$(dpkg-source "${strict[@]}" -x "bullet_$version.dsc" bullet-src 2>&1); then
            echo "$unpacked" >&2
            exit 1
        fi
        if [ "$checkedBy" = index ]; then
            echo "bullet $version: every source file checked by apt against the archive's signed Sources index"
        elif grep -q "Good signature" <<<"$unpacked"; then
            echo "bullet $version: the .dsc's maintainer signature is good and the tar files match its sums"
        else
            echo "bullet $version: the tar files match the .dsc's sums; the .dsc itself is NOT verified" \
                "(no deb-src lines for apt's signed Sources index, no Debian keyring for its signature)"
        fi
    fi
    cmake -S bullet-src -B bullet-build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DCMAKE_C_FLAGS="-fsanitize=thread" -DCMAKE_CXX_FLAGS="-fsanitize=thread" \
        -DCMAKE_SHARED_LINKER_FLAGS="-fsanitize=thread" -DCMAKE_INSTALL_PREFIX="$prefix" \
        -DBUILD_SHARED_LIBS=ON -DUSE_DOUBLE_PRECISION=OFF -DBUILD_EXTRAS=OFF -DBUILD_BULLET2_DEMOS=OFF \
        -DBUILD_OPENGL3_DEMOS=OFF -DBUILD_CPU_DEMOS=OFF -DBUILD_UNIT_TESTS=OFF -DBUILD_PYBULLET=OFF -DBUILD_BULLET3=OFF \
        -DINSTALL_LIBS=ON -DLIB_SUFFIX= >/dev/null
    cmake --build bullet-build -j "$jobs" >/dev/null
    cmake --install bullet-build >/dev/null
fi

export PKG_CONFIG_PATH=$prefix/lib/pkgconfig
cmake -S "$repo" -B "$work/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTORVIMO_BENCH=OFF \
    -DCMAKE_CXX_FLAGS="-fsanitize=thread -O1 -g1" -DCMAKE_C_FLAGS="-fsanitize=thread -O1 -g1" \
    -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=thread -Wl,-rpath,$prefix/lib" >/dev/null
cmake --build "$work/build" -j "$jobs" --target physx_tests physics_tests >/dev/null

cd "$work/build"
export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 ${TSAN_OPTIONS:-}"
ctest -R "$pattern" --output-on-failure -j "$jobs"
