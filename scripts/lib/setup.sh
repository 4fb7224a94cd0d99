# Shared set-up of scripts/run and scripts/test: installs the Debian packages the build needs
# (only those missing) and configures and builds one build directory.

VYRN_PACKAGES=(cmake ninja-build g++ clang libclang-rt-14-dev pkg-config zlib1g-dev libgtest-dev libgmock-dev libbenchmark-dev)

vyrn_install_packages() {
    local missing=()
    for p in "${VYRN_PACKAGES[@]}"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing: ${missing[*]}"
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    $sudo apt-get update
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
}

# vyrn_fuzz SECONDS: builds the fuzz targets with clang and runs each for a few seconds.
vyrn_fuzz() {
    local seconds=$1
    CC=clang CXX=clang++ vyrn_build build/fuzz Debug -DVYRN_FUZZ=ON -DVYRN_TESTS=OFF -DVYRN_BENCH=OFF || return 1
    local status=0 count=0
    for target in build/fuzz/fuzz/fuzz_*; do
        [ -x "$target" ] || continue
        count=$((count + 1))
        local corpus="build/fuzz/corpus/$(basename "$target")"
        mkdir -p "$corpus"
        echo "fuzzing $(basename "$target") for ${seconds}s"
        ASAN_OPTIONS=detect_leaks=0 "$target" -max_total_time="$seconds" -close_fd_mask=3 -print_final_stats=0 "$corpus" \
            >"build/fuzz/$(basename "$target").log" 2>&1 || { status=1; tail -n 30 "build/fuzz/$(basename "$target").log"; }
    done
    [ $count -gt 0 ] || { echo "no fuzz targets were built"; return 1; }
    return $status
}

# vyrn_demo_disc TOOL DISC: builds the demo's disc folder from the descriptions in demo/ with vyrn-tool.
vyrn_demo_disc() {
    local tool=$1 disc=$2
    rm -rf "$disc"
    mkdir -p "$disc/packs"
    cp demo/boot.ini "$disc/boot.ini"
    cp demo/vyrn09.ini "$disc/vyrn09.ini"
    "$tool" dir build demo/domains.txt "$disc/domainUID.dir" || return 1
    "$tool" pack build demo/demo.pack.txt "$disc/packs/demo.PQ" || return 1
}

# vyrn_build DIR BUILD_TYPE [cmake options...]
vyrn_build() {
    local dir=$1 type=$2
    shift 2
    cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE="$type" "$@" >/dev/null || return 1
    cmake --build "$dir" || return 1
}
