# Debian's own source packages, for the scripts that cross-build a Windows
# library from them (scripts/windows/qt, scripts/windows/dbus). Sourced; the
# caller defines log and fail.

# Adds a deb-src entry that mirrors the machine's own Debian list (same
# addresses and suites) when the apt sources have none.
debian_source_entry() {
    if grep -rqsE '^(Types:.*deb-src|deb-src )' /etc/apt/sources.list /etc/apt/sources.list.d/; then
        return 0
    fi
    [ "$(id -u)" -eq 0 ] || fail "no deb-src entry in the apt sources; as root, run this script once to add it"
    [ -f /etc/apt/sources.list.d/debian.sources ] \
        || fail "no /etc/apt/sources.list.d/debian.sources to mirror for the source packages"
    log "adding Debian's source packages (deb-src) to the apt sources"
    sed 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources \
        >/etc/apt/sources.list.d/vantrel-deb-src.sources
    DEBIAN_FRONTEND=noninteractive apt-get update -qq >&2
}

# debian_source PACKAGE VERSION RELEASE FOLDER
# Unpacks the source of PACKAGE at VERSION into FOLDER, or, when the mirror
# no longer has that revision (the source of an update may be gone), the
# newest other Debian revision whose version starts with RELEASE: the same
# upstream release. FOLDER is marked complete only once unpacked.
debian_source() {
    local package=$1 version=$2 release=$3 folder=$4
    [ -f "$folder/.vantrel-complete" ] && return 0
    local candidates=("$version") v fetched=
    while read -r v; do
        [ "$v" != "$version" ] && candidates+=("$v")
    done < <(apt-cache showsrc "$package" 2>/dev/null | sed -n 's/^Version: //p' | grep -F "$release" | sort -rV)
    for v in "${candidates[@]}"; do
        log "fetching Debian's source of $package $v"
        rm -rf "$folder"
        mkdir -p "$folder"
        if (cd "$folder" && apt-get source -qq "$package=$v" >&2); then
            fetched=$v
            break
        fi
        log "no source of $package $v to be had"
    done
    [ -n "$fetched" ] || fail "apt-get source $package (tried ${candidates[*]})"
    touch "$folder/.vantrel-complete"
}
