# Shared by the program checks: a scratch folder, failure counting and a way to run a command.

# ctest runs the checks side by side, as many as there are cores: each game draws on one of them, for
# the graphics pipe's workers would only take cores from the other checks and spin waiting for each
# other. cli.gx_workers gives its runs their counts; the pipe's own tests draw with several.
export VYRN_GX_THREADS=${VYRN_GX_THREADS:-1}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

# expect_status WANT CMD...: runs the command, keeps its output in $out and $err.
expect_status() {
    local want=$1
    shift
    "$@" >"$work/out" 2>"$work/err"
    local got=$?
    out=$(cat "$work/out")
    err=$(cat "$work/err")
    [ "$got" -eq "$want" ] || fail "'$*' ended with $got, not $want; stderr: $err"
}

# build_demo_disc SOURCE_DIR TOOL: builds the demo's disc folder into $work/disc, named by $disc, and
# the least controller script that plays it, named by $menu_start: remote 0, whose A at frame 325
# takes the front-end menu's start as the demo's own script does (the menu waits for it).
build_demo_disc() {
    source "$1/scripts/lib/setup.sh"
    disc="$work/disc"
    (cd "$1" && vyrn_demo_disc "$2" "$disc") >"$work/tool.log" 2>&1 || fail "the demo disc cannot be built: $(cat "$work/tool.log")"
    menu_start="$work/menu-start.txt"
    printf '0 0 connect\n%s\n%s\n' "$menu_start_press" "$menu_start_release" >"$menu_start"
}

# played RUN_DIR LAST_FRAME WORDS: the demo play of vyrn_demo_play.sh as a run of its own to LAST_FRAME
# that traces only the lines whose first word is one of WORDS: those lines in $out, the play's error
# output in $err (its dumped frames are in RUN_DIR/frames, its NAND folder is RUN_DIR/nand).
played() {
    [ -f "$1/out" ] || { fail "the demo play in $1 was not made"; finish; }
    out=$(awk -v stop=$(($2 + 1)) -v words="$3" 'BEGIN { n = split(words, w, " "); for (i = 1; i <= n; ++i) wanted[w[i]] = 1 }
        $1 == "frame" && $2 == stop { exit }
        $1 in wanted' "$1/out")
    err=$(cat "$1/err")
}

# menu_play RUN_DIR: plays the demo disc in $disc with $menu_start (remote 0 starts the level from the
# front-end menu, nobody else plays) to frame 1011, with every trace the checks of that play read and
# every 120th frame dumped, into RUN_DIR (out, err, frames/, nand/); the cli.menu_play fixture's run,
# which cli.determinism makes again from the same disc folder (the sound trace names its path). Its
# status is in $status.
menu_play() {
    rm -rf "$1/nand" "$1/frames" && mkdir -p "$1/nand" "$1/frames"
    "$vyrn" -path="$disc" --nand="$1/nand" --frames=1011 --input="$menu_start" \
        --trace=frame,load,state,scene,events,ent,motion,bt,sound,fx,level,anim,camera,input,physics,proj,video \
        --dump-frames="$1/frames,120" >"$1/out" 2>"$1/err"
    status=$?
}

# home_menu_run DIR: runs the demo disc in $disc without its level's movie (whose pictures take
# retraces of their own, so the script's frames, retraces, stay the game's frames) to frame 533, every
# frame from 530 on dumped into DIR: the controller script starts the level and opens the HOME button
# menu at frame 531, which returns to the game.
home_menu_run() {
    rm -f "$disc/FMV/V101.BIK"
    printf '0 0 connect\n%s\n%s\n531 0 buttons home\n531 homemenu return\n532 0 buttons -\n' "$menu_start_press" "$menu_start_release" >"$work/home.txt"
    rm -rf "$1-nand" && mkdir -p "$1" "$1-nand"
    expect_status 0 "$vyrn" -path="$disc" --nand="$1-nand" --frames=533 --input="$work/home.txt" --dump-frames="$1" --dump-from=530
}

# old_man_places FRAMES: from the render, player and camera traces on standard input, "FRAME COLUMN
# ROW" for each of FRAMES: the old man's place 1 unit above his feet seen from the first viewport's
# camera, as the traces before the frame's render line give them, projected at 362 pixels a unit at
# a unit's distance; the picture's right is the camera's facing turned a quarter about the vertical,
# away from +x when it faces +z, and its up the vertical tilted with the facing.
old_man_places() {
    awk -v looked_at="$1" '
        BEGIN { split(looked_at, f, " "); for (i in f) looked[f[i]] = 1 }
        /^camera vp=0 primary=/ {
            split($0, p, /[(),]/)
            cx = p[2]; cy = p[3]; cz = p[4]; fx = p[6]; fy = p[7]; fz = p[8]
        }
        /^player 0 pos=/ { split($0, q, /[(),]/); px = q[2]; py = q[3] + 1; pz = q[4] }
        /^render frame / && $3 in looked {
            dx = px - cx; dy = py - cy; dz = pz - cz
            z = dx * fx + dy * fy + dz * fz
            n = sqrt(fx * fx + fz * fz)
            x = (dx * -fz + dz * fx) / n
            u = (dy * n * n - (dx * fx + dz * fz) * fy) / n
            printf "%d %d %d\n", $3, (z > 0 ? 320 + 362 * x / z : -1000), (z > 0 ? 240 - 362 * u / z : -1000)
        }'
}

# The demo's start press on the front-end menu, as lines of a controller script.
menu_start_press="325 0 buttons a"
menu_start_release="326 0 buttons -"

# pixels PNG [LEFT TOP RIGHT BOTTOM]: one "X Y R G B" line per pixel of the picture, row by row, or
# of those in the box from (LEFT, TOP) to before (RIGHT, BOTTOM), as $tool (an absolute path) reads it.
pixels() {
    "$tool" picture pixels "$@"
}

# finish: the verdict of the checks.
finish() {
    [ $failures -eq 0 ] && echo "all checks passed"
    exit $((failures != 0))
}
