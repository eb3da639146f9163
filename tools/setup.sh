# Sourced by ./play and ./test: installs the Debian packages in tools/packages.txt that are
# missing, through apt-get (with sudo when not root).
ensure_packages() {
    local root want missing=()
    root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
    while read -r want; do
        [[ -z "$want" || "$want" == \#* ]] && continue
        if ! dpkg-query -W -f='${Status}' "$want" 2>/dev/null | grep -q "install ok installed"; then
            missing+=("$want")
        fi
    done < "$root/tools/packages.txt"
    [[ ${#missing[@]} -eq 0 ]] && return 0
    echo "Installing: ${missing[*]}" >&2
    local sudo=()
    [[ "$(id -u)" -ne 0 ]] && sudo=(sudo)
    "${sudo[@]}" apt-get update
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
}

# configure_and_build DIR [cmake options...]: configures once, then rebuilds only what changed.
configure_and_build() {
    local dir="$1"
    shift
    if [[ ! -f "$dir/build.ninja" ]]; then
        cmake -S . -B "$dir" -G Ninja "$@"
    fi
    cmake --build "$dir" --parallel "$(nproc)"
}
