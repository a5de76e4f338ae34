# Wine for the scripts that run Windows programs here (scripts/windows/build,
# scripts/windows/dbus-check). Sourced; the caller defines fail.

# Sets wine_bin and wineserver_bin, installing Debian's wine64 when missing
# (it keeps its programs in /usr/lib/wine/, off the PATH).
find_wine() {
    local candidate
    wine_bin=""
    wineserver_bin=""
    scripts/install-deps wine64 >&2 || true
    for candidate in wine64 wine /usr/lib/wine/wine64; do
        if command -v "$candidate" >/dev/null 2>&1; then
            wine_bin=$(command -v "$candidate")
            break
        fi
    done
    for candidate in wineserver /usr/lib/wine/wineserver64 /usr/lib/wine/wineserver; do
        if command -v "$candidate" >/dev/null 2>&1; then
            wineserver_bin=$(command -v "$candidate")
            break
        fi
    done
    [ -n "$wine_bin" ] && [ -n "$wineserver_bin" ] \
        || fail "Wine is missing: install Debian's wine64 (scripts/install-deps wine64)"
}
