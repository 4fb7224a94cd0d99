# Shared set-up of scripts/run and scripts/test: installs the Debian packages the build needs
# (only those missing) and configures and builds one build directory.

VYRN_PACKAGES=(cmake ninja-build g++ clang libclang-rt-14-dev pkg-config zlib1g-dev libpng-dev libgtest-dev libgmock-dev libbenchmark-dev libbullet-dev ccache lld)
# The build with the window (VYRN_WINDOW=ON, `scripts/run --window`) needs SDL2 as well.
VYRN_WINDOW_PACKAGES=(libsdl2-dev)

# vyrn_install_packages [window]: the packages of the build, with those of the window when asked.
vyrn_install_packages() {
    local wanted=("${VYRN_PACKAGES[@]}")
    [ "${1:-}" = window ] && wanted+=("${VYRN_WINDOW_PACKAGES[@]}")
    local missing=()
    for p in "${wanted[@]}"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing: ${missing[*]}"
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    $sudo apt-get update
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
}

# vyrn_fuzz BUILD SECONDS: runs each fuzz target of a fuzz-enabled build for a few seconds, from the
# inputs it found before (BUILD/corpus/<target>, which it adds to) and the committed seeds
# (fuzz/corpus/<target>, only read). As many targets run at once as the machine has processors; each
# one's report is printed whole when it ends, in the order the targets started.
vyrn_fuzz() {
    local build=$1 seconds=$2
    local status=0 count=0 jobs
    jobs=$(nproc)
    local reports
    reports=$(mktemp -d)
    local pids=() names=()
    # The targets the sources name: a build folder may still hold programs of removed targets.
    for source in fuzz/fuzz_*.cpp; do
        local target="$build/fuzz/$(basename "$source" .cpp)"
        [ -x "$target" ] || { echo "fuzz target $target was not built"; status=1; continue; }
        count=$((count + 1))
        local name seeds=()
        name=$(basename "$target")
        [ -d "fuzz/corpus/$name" ] && seeds=("fuzz/corpus/$name")
        while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || true; done
        { echo "fuzzing $name for ${seconds}s"; vyrn_fuzz_target "$target" "$seconds" "$build" "${seeds[@]}"; } >"$reports/$name" 2>&1 &
        pids+=($!)
        names+=("$name")
    done
    for i in "${!pids[@]}"; do
        wait "${pids[$i]}" || status=1
        cat "$reports/${names[$i]}"
    done
    rm -rf "$reports"
    [ $count -gt 0 ] || { echo "no fuzz targets were built"; return 1; }
    return $status
}

# vyrn_fuzz_target PROGRAM SECONDS DIR [SEEDS...]: runs one fuzz target for a few seconds from the
# inputs it found before (DIR/corpus/<target>, which it adds to) and the seed folders (only read),
# its log in DIR/<target>.log. A failing target's log ends with the fuzzer's report and the path of
# the input it saved (DIR/<target>-crash-...): its last lines are printed, then what the target
# itself prints when run on that input alone (the fuzzing run keeps the targets quiet).
vyrn_fuzz_target() {
    local target=$1 seconds=$2 dir=$3
    shift 3
    local name corpus log saved
    name=$(basename "$target")
    corpus="$dir/corpus/$name"
    log="$dir/$name.log"
    mkdir -p "$corpus"
    ASAN_OPTIONS=detect_leaks=0 "$target" -max_total_time="$seconds" -close_fd_mask=3 -print_final_stats=0 \
        -artifact_prefix="$dir/$name-" "$corpus" "$@" >"$log" 2>&1 && return 0
    echo "$name failed; the last lines of $log:"
    tail -n 30 "$log"
    saved=$(sed -n 's/^.*Test unit written to \(.*\)$/\1/p' "$log" | tail -n 1)
    if [ -n "$saved" ] && [ -f "$saved" ]; then
        echo "$name: the input is saved as $saved; run on it alone, the target prints (its stack left out):"
        ASAN_OPTIONS=detect_leaks=0 "$target" "$saved" 2>&1 | grep -v '^ *#[0-9]' | tail -n 20
    fi
    return 1
}

# vyrn_demo_disc TOOL DISC: builds the demo's disc folder from the descriptions in demo/ with vyrn-tool.
vyrn_demo_disc() {
    local tool=$1 disc=$2
    rm -rf "$disc"
    mkdir -p "$disc/packs"
    cp demo/boot.ini "$disc/boot.ini"
    cp demo/vyrn09.ini "$disc/vyrn09.ini"
    cp -r demo/hbm "$disc/hbm"
    "$tool" dir build demo/domains.txt "$disc/domainUID.dir" || return 1
    "$tool" pack build demo/demo.pack.txt "$disc/packs/demo.PQ" || return 1
    "$tool" pack build demo/ju01.pack.txt "$disc/packs/ju01.PQ" || return 1
    "$tool" pack build demo/ju02.pack.txt "$disc/packs/ju02.PQ" || return 1
    "$tool" pack build demo/plyq.pack.txt "$disc/packs/plyq.PQ" || return 1
    "$tool" pack build demo/plyj.pack.txt "$disc/packs/plyj.PQ" || return 1
    "$tool" pack build demo/plyk.pack.txt "$disc/packs/plyk.PQ" || return 1
    "$tool" pack build demo/ska0.pack.txt "$disc/packs/ska0.PQ" || return 1
    "$tool" pack build demo/plyb.pack.txt "$disc/packs/plyb.PQ" || return 1
    "$tool" pack build demo/mnus.pack.txt "$disc/packs/mnus.PQ" || return 1
    # The font pack, with the glyph asset and font record of the demo's bitmap font added to it.
    "$tool" font build demo/debugfont.txt "$disc/debugfont.pack.txt" >/dev/null || return 1
    cat demo/font.pack.txt "$disc/debugfont.pack.txt" >"$disc/font.pack.txt"
    "$tool" pack build "$disc/font.pack.txt" "$disc/packs/font.PQ" || return 1
    rm -f "$disc/debugfont.pack.txt" "$disc/font.pack.txt"
    mkdir -p "$disc/FMV"
    "$tool" movie build demo/movie.txt "$disc/FMV/V101.BIK" >/dev/null || return 1
    "$tool" movie build demo/movie-v3.txt "$disc/FMV/V3.BIK" >/dev/null || return 1
    mkdir -p "$disc/media/EN_US"
    for project in MNUIs MUSCs DIALs CINEs; do
        "$tool" sound build "demo/sound/$project.txt" "$disc/media/EN_US/$project.fev" >/dev/null || return 1
    done
}

# vyrn_biplane_disc DISC OUT: a copy of the demo's disc folder whose INI file boots the sky level,
# the biplane's scene, straight away instead of the menu and the first level.
vyrn_biplane_disc() {
    local disc=$1 out=$2
    rm -rf "$out"
    cp -r "$disc" "$out" || return 1
    sed -e 's|^BOOT=.*|BOOT=/vyrn/levels/level_ska0/ska0|' -e 's|^ShowMenuOnBoot=.*|ShowMenuOnBoot=0|' "$disc/vyrn09.ini" >"$out/vyrn09.ini"
}

# vyrn_build DIR BUILD_TYPE [cmake options...]
# Objects are cached outside the checkout (VYRN_CCACHE_DIR, default the user's cache folder), keyed
# by paths relative to the checkout, so every clone on this machine shares them; a cold cache only
# costs its first build.
vyrn_build() {
    local dir=$1 type=$2
    shift 2
    export CCACHE_DIR="${VYRN_CCACHE_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/vyrn/ccache}"
    export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1 CCACHE_MAXSIZE="${CCACHE_MAXSIZE:-5G}"
    export CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
    # The compiler's own list of the headers it read (-MD) keys an object: a miss then costs only the
    # compile, not a run of the preprocessor besides it (what an empty cache, as in CI, meets always).
    export CCACHE_DEPEND=1
    cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE="$type" -DCMAKE_CXX_COMPILER_LAUNCHER=ccache "$@" >/dev/null || return 1
    cmake --build "$dir" || return 1
}
