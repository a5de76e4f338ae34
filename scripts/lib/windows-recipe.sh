# shellcheck shell=bash
# What the scripts in scripts/windows/ that cross-build a Windows library
# share: their messages, the cache they build into, the recipe hash that
# names a prefix, the marker file that makes a prefix complete, the build
# folder and log, and the checks at the end. Sourced from the checkout's root
# (the scripts cd there first).
#
# Each build lives in a cache outside the checkout,
# ${XDG_CACHE_HOME:-$HOME/.cache}/vantrel-interface/, in a folder named after
# the library's version and a hash of its recipe, so a changed recipe builds
# anew. A prefix counts as complete only once its marker file is written,
# after the install: an interrupted build is started again and a half-made
# prefix is never used. The hash is taken over the recipe's text (version,
# options, toolchain file, compiler), never over a script's own text, so
# moving or rewording a script keeps every cached build. The toolchain file
# is hashed whole, comments too: any edit to it builds everything anew, which
# is why its header still calls these scripts by their former names
# (scripts/windows-qt, scripts/windows-build).
#
# A script calls, in this order:
#   recipe_begin NAME LABEL           log/fail with NAME, cache, toolchain, jobs
#   recipe_prefix KIND VERSION [--prefix] < recipe text
#                                     prefix and marker; prints the prefix and
#                                     exits when asked for it (--prefix) or
#                                     when it is complete already
#   recipe_source PACKAGE HOST-VERSION RELEASE DIR-GLOB FILE
#                                     Debian's source unpacked, in $src
#   recipe_build_folder [--resume] [NAME]
#                                     $build and $buildlog
#   ... configure, build, install ...
#   recipe_runtime_dlls DLL...        the MinGW run-time DLLs they import
#   recipe_finish FILE...             the install checked, marked, printed

# shellcheck source=scripts/lib/debian-source.sh
source "$(dirname "${BASH_SOURCE[0]}")/debian-source.sh"

# recipe_begin NAME LABEL: messages say "windows/NAME: ..." and call the
# library LABEL; sets cache, toolchain (the mingw-w64 CMake toolchain file) and
# jobs (VANTREL_WINDOWS_JOBS, 2 by default).
recipe_begin() {
    recipe_name=windows/$1
    recipe_label=$2
    cache=${XDG_CACHE_HOME:-$HOME/.cache}/vantrel-interface
    toolchain=$PWD/cmake/toolchains/mingw-w64-x86_64.cmake
    jobs=${VANTREL_WINDOWS_JOBS:-2}
    [[ "$jobs" =~ ^[1-9][0-9]*$ ]] || fail "VANTREL_WINDOWS_JOBS must be a job count, not '$jobs'"
}
log() { echo "$recipe_name: $*" >&2; }
fail() {
    log "FAILED: $*"
    exit 1
}

# recipe_prefix KIND VERSION [--prefix]: reads the recipe's text on standard
# input and sets recipe_hash, prefix ($cache/KIND-VERSION-mingw64-HASH) and
# marker. With --prefix, prints the prefix and exits 1 when it is not
# complete; a complete prefix is printed and the script ends there too.
recipe_prefix() {
    local kind=$1 version=$2 mode=${3:-}
    recipe_kind=$kind
    recipe_version=$version
    recipe_hash=$(sha256sum | cut -c1-12)
    prefix=$cache/$kind-$version-mingw64-$recipe_hash
    marker=$prefix/.vantrel-complete
    if [ "$mode" = "--prefix" ]; then
        echo "$prefix"
        [ -f "$marker" ]
        exit
    fi
    if [ -f "$marker" ]; then
        log "re-using the complete Windows $recipe_label $version in $prefix"
        echo "$prefix"
        exit 0
    fi
}

# recipe_source PACKAGE HOST-VERSION RELEASE DIR-GLOB FILE: Debian's source
# of PACKAGE (see debian_source) in $cache/source-PACKAGE-HOST-VERSION; sets
# src to its unpacked folder matching DIR-GLOB, which must hold FILE.
recipe_source() {
    local package=$1 host_version=$2 release=$3 glob=$4 file=$5 source_root
    debian_source_entry
    mkdir -p "$cache"
    source_root=$cache/source-$package-$host_version
    debian_source "$package" "$host_version" "$release" "$source_root"
    src=$(find "$source_root" -mindepth 1 -maxdepth 1 -type d -name "$glob" | head -n 1)
    [ -n "$src" ] && [ -f "$src/$file" ] || fail "no unpacked $package source in $source_root"
}

# recipe_build_folder [--resume] [NAME]: sets build and buildlog
# ($cache/build-NAME and its .log; NAME is KIND-VERSION-mingw64-HASH by
# default), removes what an interrupted build left of the prefix, and starts
# the clock. The build folder starts empty, unless --resume keeps what an
# interrupted build made there (ninja picks up where it stopped).
recipe_build_folder() {
    local resume=false
    if [ "${1:-}" = "--resume" ]; then
        resume=true
        shift
    fi
    local name=${1:-$recipe_kind-$recipe_version-mingw64-$recipe_hash}
    build=$cache/build-$name
    buildlog=$cache/build-$name.log
    rm -rf "$prefix"
    $resume || rm -rf "$build"
    mkdir -p "$build"
    recipe_started=$(date +%s)
}

# recipe_runtime_dlls DLL...: copies the mingw-w64 run-time DLLs that the
# given DLLs import, if any, into $prefix/bin beside them.
recipe_runtime_dlls() {
    local dll dir
    for dll in $(for lib in "$@"; do x86_64-w64-mingw32-objdump -p "$lib"; done \
        | sed -n 's/^\s*DLL Name: //p' | sort -u); do
        for dir in "$(dirname "$(x86_64-w64-mingw32-gcc-posix -print-libgcc-file-name)")" /usr/x86_64-w64-mingw32/lib; do
            if [ -f "$dir/$dll" ]; then
                cp "$dir/$dll" "$prefix/bin/"
                break
            fi
        done
    done
}

# recipe_finish FILE...: fails unless each FILE (relative to the prefix) was
# installed, then marks the prefix complete, removes the build folder and
# prints the prefix.
recipe_finish() {
    local file
    for file in "$@"; do
        [ -f "$prefix/$file" ] || fail "the install lacks $file"
    done
    touch "$marker"
    rm -rf "$build"
    log "built in $(($(date +%s) - recipe_started)) s; installed in $prefix"
    echo "$prefix"
}
