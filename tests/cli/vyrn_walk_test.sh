#!/usr/bin/env bash
# Runs the demo disc with the demo's controller script, tracing the players: the first player, the old
# man, stands on the walkway at his start (-2, 0.01, -1); remote 0's A jumps him on the spot; its
# Nunchuk stick at half tilt walks him at half his run speed through the idle's move start into the
# walk; pushed fully, it runs him at 4.4 units a second toward the sticky patch (z 2 to 4); he walks
# onto it at under 2 units a second and, the stick pushed fully again, the patch holds him to 2 units a
# second from its edge on, until the trigger box at its far end sends him "Kill" as by a bottomless
# drop: one hit point lost, he faints ("FaintIn01"), a balloon carries him 10 above a safe place of
# his walk ("FaintBalloon01"), he floats down onto it ("FaintBalloonLand01") and stands there again,
# where a timer's damage leaves the party under 1 health and asks for a save; the same box switches
# the first viewport to a point-of-interest camera, whose view keeps to the ground under him while the
# balloon cluster carries him (his last good height is then the safe place's).
# On his way to the patch a trigger box switches the first viewport to a rail camera behind him,
# whose camera curve runs along his walk, and which follows him until he is felled.
# The level's reset then restarts him at his start with his health refilled: the next hit leaves him
# 5 of his 6. Back on his feet, he runs back and along +x into the step-up zone's obstacles: over the
# 0.2 one, up the 0.45 one (the step-up, "Ledge01", whose clip lifts him on to it), and against the
# 0.7 one, which is no step; then he runs clear of them against the wall beyond the zone and jumps:
# his hands catch its ledge, 3.6 up, he hangs and climbs on top of the wall, where he stands.
# Meanwhile the level's reset runs its camera cues and its fade: a quarter second after it the first
# viewport cuts to the fixed camera (field of view 60 degrees), half a second later a transition
# blends back to the follow camera over one second and hears "Camera Transition Done", and the black
# fade goes down, waits and comes up, telling itself "Fade Down Done" and "Fade Up Done". A tenth
# of a second after the reset a timer has the old man summon his dog, the third party member, above
# the crawl space's entry, where he arrives, shown, and drops in to crawl through; five seconds after
# the reset another has him send the dog away.
# After the level's second reset the old man runs to the wall's foot and braces at its ledge hoist, and
# the boy, driven by remote 1, jumps onto his cane and is lifted.
# Before remote 1 takes the boy over, the old man at his start stands in the zone of the level's
# companion command, which sends the boy, still the AI's, along the path the search finds from his
# start (2, 0.01, -1) over the nav link from (3, 0, 1.5) on the plain patch to (3, 0, 2.2) on the
# sticky one, to the command's marker at (3, 0, 2.4), where his move-to ends.
# Usage: vyrn_walk_test.sh PATH_TO_VYRN_TOOL RUN_DIR
set -u
tool=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
run=$2
source "$(dirname "$0")/common.sh"

# The demo play's lines of the players, their cameras and devices, the scene and its events to frame 1701.
played "$run" 1701 "frame player scene combat event hud inventory ctx camera viewport fade device ai path input"
# The hoist is what comes after the level's second reset and the dog's outing after the first; every
# other check reads the first 1151 frames.
hoist=$(sed -n '/^scene JU01 reset 2$/,$p' <<<"$out")
second_cycle=$(sed -n '/^scene JU01 reset 1$/,/^scene JU01 reset 2$/p' <<<"$out")
out=$(sed '/^frame 1152 /,$d' <<<"$out" | grep -v '^frame ')
# The walk is what comes before the level's reset.
walk=$(sed -n '1,/^scene JU01 reset 1$/p' <<<"$out")
restart=$(sed -n '/^scene JU01 reset 1$/,$p' <<<"$out")
[ -n "$restart" ] || fail "the level does not reset: $(grep '^scene' <<<"$out")"
first=$(grep '^player 0 ' <<<"$walk")
# The place lines as "x y z vx vz tier", one per update.
places=$(sed -n 's/^player 0 pos=(\([^,]*\),\([^,]*\),\([^)]*\)) vel=(\([^,]*\),[^,]*,\([^)]*\)) tier=\(.*\)/\1 \2 \3 \4 \5 \6/p' <<<"$first")
[ "$(head -n 1 <<<"$places")" = "-2.0000 0.0100 -1.0000 0.0000 0.0000 0" ] || fail "the first player does not start at his place: $(head -n 1 <<<"$places")"

# A jumps him on the spot; the stick walks him (the idle's move start, then the walk start) and the full
# stick runs him.
grep -q '^player 0 action 0x00->0x05 "JumpCycleIdle01"$' <<<"$first" || fail "the first player never jumps on the spot: $(grep ' action ' <<<"$first")"
[ -n "$(awk '$2 > 1.5' <<<"$places")" ] || fail "the jump never lifts him"
grep -Eq '^player 0 action 0x0[0-7]->0x02 "(WalkStart|Walk)01"$' <<<"$first" || fail "the first player never walks: $(grep ' action ' <<<"$first")"
grep -q '^player 0 action 0x[0-9a-f]*->0x03 "Run01"$' <<<"$first" || fail "the first player never runs: $(grep ' action ' <<<"$first")"
# Speeds on the walkway's top (plain and sticky ground, y about 0.01) by the stick's tier (any tier for
# an empty one): at half tilt half the run speed (4.4); at full tilt 4.4 on plain ground and 2.0 on the
# sticky patch, which starts at z = 2 and which no speed on it exceeds, from his first steps on it.
# A speed made of components printed to four decimals is good to about 1e-4; the sticky patch's hold
# is read at three decimals (a fourth argument), where that rounding cannot show.
speeds() {
    awk -v tier="$1" -v lo="$2" -v hi="$3" -v decimals="${4:-4}" \
        '$2 > 0 && $2 < 0.02 && (tier == "" || $6 == tier) && $3 > lo && $3 < hi { printf "%." decimals "f\n", sqrt($4 * $4 + $5 * $5) }' <<<"$places" | sort -u
}
grep -qx '2.2222' <<<"$(speeds 1 -6 2)" || fail "the first player never walks at 2.2 units a second: $(speeds 1 -6 2 | tr '\n' ' ')"
grep -qx '4.4000' <<<"$(speeds 2 -6 2)" || fail "the first player never runs at 4.4 units a second: $(speeds 2 -6 2 | tr '\n' ' ')"
grep -qx '2.000' <<<"$(speeds 2 2 4 3)" || fail "the sticky patch never holds him to 2 units a second: $(speeds 2 2 4 3 | tr '\n' ' ')"
[ -n "$(speeds '' 2 2.1)" ] || fail "the first player's place is never seen within 0.1 of the sticky patch's edge"
sticky=$(speeds '' 2 4 3)
[ -z "$(awk '$1 > 2.0005' <<<"$sticky")" ] || fail "he crosses the sticky patch faster than 2 units a second: $(tr '\n' ' ' <<<"$sticky")"
# The trigger box: the kill of a fall costs one hit point (source 21) and he faints, then floats down on
# the balloon and lands, and stands again.
faint=$(grep -E '^(combat 0 hit |player 0 action .*0x21|player 0 state "Faint)' <<<"$walk" | sed 's/hp=[0-9]*$/hp/; s/0x[0-9a-f]*->0x21/->0x21/')
expected='combat 0 hit damage=1 source=21 hp
player 0 action ->0x21 "FaintIn01"
player 0 state "FaintIn01"
player 0 state "FaintBalloon01"
player 0 state "FaintBalloonLand01"
player 0 action 0x21->0x00 "Idle01"'
[ "$(grep -A 5 '^combat 0 hit damage=1 source=21 ' <<<"$faint")" = "$expected" ] || fail "the first player does not faint and float down: $faint"
# The same entry switches the first viewport to the point-of-interest camera, which frames him with
# the move point at the origin: while the balloon carries him its view keeps to the ground he will
# land on, until the level's reset.
sed -n '/^event 0x0000000200000020 0x0000000200000510 Switch /,/^player 0 action .*->0x21 "FaintIn01"$/p' <<<"$walk" | grep -qx 'camera vp=0 switch poi cut 0' ||
    fail "the trigger box does not switch to the point-of-interest camera: $(grep '^camera vp=0 switch' <<<"$walk")"
poi=$(sed -n 's/^camera vp=0 primary=poi owner=0x200000510 pos=([^,]*,\([^,]*\),.*/\1/p' <<<"$walk")
[ -n "$poi" ] && [ "$(sort -u <<<"$poi" | wc -l)" = 1 ] ||
    fail "the point-of-interest camera does not keep to the ground under the balloon: $(tr '\n' ' ' <<<"$poi")"
# The balloon takes him 10 above a place he stood on during his walk (his place line comes after a
# first frame of floating down at 5 units a second) and he lands on it.
lift=$(sed -n '/^player 0 state "FaintBalloon01"$/,$p' <<<"$first" | grep -m 1 '^player 0 pos=' | sed 's/^player 0 pos=(\([^,]*\),\([^,]*\),\([^)]*\)).*/\1 \2 \3/')
read -r lx ly lz <<<"$lift"
walked=$(sed -n '1,/^player 0 action .*->0x21 "FaintIn01"$/p' <<<"$first" | sed -n 's/^player 0 pos=(\([^,]*\),\([^,]*\),\([^)]*\)).*/\1 \2 \3/p')
safe=$(awk -v x="$lx" -v z="$lz" '$1 == x && $3 == z { print $2; exit }' <<<"$walked")
[ -n "$safe" ] && awk -v y="$ly" -v s="$safe" 'BEGIN { d = y + 5 / 60 - s - 10; exit !(d > -0.0002 && d < 0.0002) }' ||
    fail "the balloon does not lift him 10 above a place of his walk: $lift (the place's height: ${safe:-none})"
last=$(tail -n 1 <<<"$places")
[ "$last" = "$lx $safe $lz 0.0000 0.0000 0" ] || fail "the first player does not stand where the balloon brought him down: $last"

# Standing again and before the level's reset, a timer's damage-player event leaves the party half a
# hit point, which the health bar shows as 1, and asks the save/load object to save: the scene writes
# the player save record (897 bits, with the quest card) for the save system, which writes it to the
# slot the menu chose (below); the reset then saves the scene's state with the record again.
late=$(sed -n '/^player 0 action 0x21->0x00 "Idle01"$/,$p' <<<"$walk" | grep -E '^(combat 0 hit |hud "Set Current Health"|inventory save )' | head -n 4)
expected='hud "Set Current Health" 1
combat 0 hit damage=3.5 source=40 hp=0.5
inventory save 897
inventory save 897'
[ "$late" = "$expected" ] || fail "the late hit does not leave the party under 1 health and save: $late"

# The reset puts him back at his start at once, and health is full again: the level's first hit
# after it leaves 5.
# Back on his feet after the level's first hit, he swings his cane at the lantern hanging beside his
# start: the attack is traced and the lantern, an entity of no kind that takes damage, hears "Hit".
lantern=0x00000002000001C0
grep -q '^player 0 action 0x00->0x14 "Melee"$' <<<"$first" || fail "the first player never swings his cane: $(grep ' action ' <<<"$first")"
swing=$(grep -m 1 "^combat attack 0x[0-9A-F]*->$lantern " <<<"$walk")
[ "$swing" = "combat attack 0x000000020000000D->$lantern damage=0 source=44 dir=left" ] || fail "the cane does not hit the lantern: $swing"
grep -q "^event 0x000000020000000D $lantern Hit param 0x00000000$" <<<"$walk" || fail "the lantern never hears the cane's Hit"

[ "$(grep -m 1 -o '^player 0 pos=([^)]*)' <<<"$restart")" = "player 0 pos=(-2.0000,0.0100,-1.0000)" ] ||
    fail "the reset does not restart him at his start: $(grep -m 1 '^player 0 pos=' <<<"$restart")"
[ "$(grep -m 1 '^combat 0 hit ' <<<"$restart")" = "combat 0 hit damage=1 source=1 hp=5" ] ||
    fail "the reset does not refill his health: $(grep -m 1 '^combat 0 hit ' <<<"$restart")"

# The step-up: entered once, from the run, and left for the run with him on top of the 0.45 obstacle
# (his place 0.01 above its top); no other obstacle is climbed.
climbs=$(grep -E '^player 0 action [^ ]*(0x25)' <<<"$out")
expected='player 0 action 0x03->0x25 "Ledge01"
player 0 action 0x25->0x03 "Run01"'
[ "$climbs" = "$expected" ] || fail "the first player does not climb the step exactly once: $climbs"
on_top=$(sed -n '/^player 0 action 0x25->0x03 "Run01"$/,$p' <<<"$restart" | grep -m 1 '^player 0 pos=' | sed 's/^player 0 pos=([^,]*,\([^,]*\),.*/\1/')
awk -v y="$on_top" 'BEGIN { exit !(y > 0.44 && y < 0.48) }' || fail "the step-up does not leave him on top of the 0.45 obstacle: y=$on_top"
# The ledge: offered to him in his jump, caught from it (the grab hearing "Ledge Grabbed"), hung from
# and climbed, once; he stands on top of the wall (0.01 above its top, 3.6), still, to the end.
grab=$(sed -n '/^ctx 0 presence 9$/,/^player 0 action 0x09->0x00 "Idle01"$/p' <<<"$restart" |
    grep -E '^(ctx 0 presence 9|player 0 (action|state) .*|event 0x0000000000000000 0x0000000200000403 LedgeGrabbed)$')
expected='ctx 0 presence 9
player 0 action 0x05->0x09 "LedgeIn01"
event 0x0000000000000000 0x0000000200000403 LedgeGrabbed
player 0 state "LedgeIn01"
player 0 state "LedgeIdle01"
player 0 state "LedgeUp01"
player 0 action 0x09->0x00 "Idle01"'
[ "$grab" = "$expected" ] || fail "the first player does not catch, hang from and climb the ledge: $grab"
[ "$(grep -c '0x09' <<<"$(grep '^player 0 action ' <<<"$out")")" = 2 ] || fail "the ledge action runs more than once: $(grep '^player 0 action .*0x09' <<<"$out")"
ends=$(grep '^player 0 pos=' <<<"$restart" | tail -n 5 | sort -u)
[ "$(wc -l <<<"$ends")" = 1 ] || fail "the first player does not stand still at the end: $ends"
sed 's/^player 0 pos=(\([^,]*\),\([^,]*\),\([^)]*\)).*/\1 \2 \3/' <<<"$ends" | awk '{ exit !($2 > 3.609 && $2 < 3.611 && $3 < -5.2 && $3 > -6.2 && $1 > 0.4 && $1 < 3.4) }' ||
    fail "the first player does not end on top of the wall: $ends"

# The dog: made from his own character scene with his table of 44 actions; after the reset the first
# timer has the old man summon him specially (without a balloon, the summon's first byte 1) and the
# old man calls him to the automatic crawl space's entry, where he crawls through the tunnel and the
# crawl space hears that he is out; then the second timer has the old man send him away, and he leaves.
grep -qx 'player 2 create PLYK zBoskPlayer' <<<"$out" || fail "the dog is not made: $(grep '^player 2 ' <<<"$out" | head -n 2)"
grep -qx 'player 2 table slots=44 filled=44 waiting=0' <<<"$out" || fail "the dog's table is not the expected one: $(grep '^player 2 table' <<<"$out")"
dog=$(grep -E '^(event [^ ]+ [^ ]+ (BoskSpecialSummon|PlayerSummoned|BoskUnsummon|PlayerUnsummoned|CrawlEnded)( |$)|player 2 action [^ ]*->0x28 )' <<<"$second_cycle" |
    sed 's/ param .*//; s/action 0x[0-9a-f]*->/action ->/')
expected='event 0x0000000200000702 0x000000020000000D BoskSpecialSummon
event 0x000000020000000D 0x0000000200000700 PlayerSummoned
player 2 action ->0x28 "CrawlBegin"
event 0x0000000200000700 0x0000000200000401 CrawlEnded
event 0x0000000200000703 0x000000020000000D BoskUnsummon
event 0x0000000200000700 0x0000000200000700 PlayerUnsummoned'
[ "$dog" = "$expected" ] || fail "the old man does not summon his dog through the crawl space and send him away: $dog"
# The summon hands him a request to arrive in place: the fainted action's respawn, which shows him,
# runs first, above the tunnel's entry, and he drops into the tunnel; once through he stands, and as
# nothing in the level hurts him he does not faint again.
arrival=$(sed -n '/ PlayerSummoned$/,/->0x28 "CrawlBegin"$/p' <<<"$second_cycle" | grep '^player 2 action ')
expected='player 2 action 0x00->0x21 "FaintIn01"
player 2 action 0x21->0x00 "Idle01"
player 2 action 0x00->0x28 "CrawlBegin"'
[ "$arrival" = "$expected" ] || fail "the dog does not arrive before he crawls: $arrival"
fainted=$(sed -n '/ CrawlEnded$/,$p' <<<"$second_cycle" | grep -E '^(player 2 action [^ ]*->0x21 |combat 2 )')
[ -z "$fainted" ] || fail "the dog faints once through the tunnel: $fainted"
# He shows in tan (his coat 176 120 56, lit) in frame 990, halfway through the tunnel at the
# picture's right: his coat covers more than a thousand pixels there, where nothing else of the level
# has red 30 to 80 above green and green 40 to 90 above blue.
tan=$(pixels "$run/frames/frame-000990.png" | awk '$3 - $4 > 30 && $3 - $4 < 80 && $4 - $5 > 40 && $4 - $5 < 90 { ++n } END { print n + 0 }')
[ "$tan" -ge 1000 ] || fail "frame 990 shows $tan pixels of the dog's tan"
grep -q '^event 0x0000000200000702 0x000000020000000D BoskSpecialSummon param 0x01000000 ' <<<"$restart" ||
    fail "the special summon does not carry its no-balloon flag: $(grep ' BoskSpecialSummon ' <<<"$out")"
[ -z "$(grep -E ' (BoskSpecialSummon|PlayerSummoned|BoskUnsummon|PlayerUnsummoned)( |$)' <<<"$walk")" ] ||
    fail "the dog is summoned before the level's reset: $(grep -E 'Summon' <<<"$walk")"

# The hoist: the old man braces at the wall's foot, waits, the boy jumps onto his cane and is drawn
# in, and the old man lifts him; both then stand again. It happens once, after the second reset.
[ -n "$hoist" ] || fail "the level does not reset a second time"
lift=$(grep -E '^player (0 (action (0x2f->|[^ ]*->0x2f )|state "Hoist)|1 action (0x30->|[^ ]*->0x30 ))' <<<"$hoist")
expected='player 0 action 0x03->0x2f "HoistIn01"
player 0 state "HoistIn01"
player 0 state "HoistIdle01"
player 1 action 0x05->0x30 "CaneUpGrab01"
player 0 state "HoistGrabbedIn01"
player 0 state "HoistGrabbedUp01"
player 1 action 0x30->0x00 "Idle01"
player 0 action 0x2f->0x00 "Idle01"'
[ "$lift" = "$expected" ] || fail "the old man does not hoist the boy up on his cane: $lift"
[ -z "$(grep -E '^player [01] action [^ ]*->0x(2f|30) ' <<<"$out")" ] || fail "the hoist starts before the second reset: $(grep -E '0x(2f|30)' <<<"$out")"

cues=$(sed -n '/^scene JU01 reset 1$/,$p' <<<"$out" | grep -E '^camera vp=0 switch|^camera vp=0 primary=(fixed|blend s=1\.0000)|^fade |TransitionDone|Fade(Down|Up)Done' |
    sed 's/^\(camera vp=0 primary=fixed\) .* fov=/\1 fov=/; s/^\(camera vp=0 primary=blend s=1.0000\) .*/\1/' | uniq)
expected='camera vp=0 switch fixed cut 0
camera vp=0 primary=fixed fov=1.0472
fade 0x0000000200000504 wait count=1
event 0x0000000000000000 0x0000000200000504 FadeDownDone
camera vp=0 primary=fixed fov=1.0472
camera vp=0 switch follow blend 1
fade 0x0000000200000504 up count=1
fade 0x0000000200000504 off count=0
event 0x0000000000000000 0x0000000200000504 FadeUpDone
camera vp=0 primary=blend s=1.0000
event 0x0000000000000000 0x0000000200000503 CameraTransitionDone'
[ "$cues" = "$expected" ] || fail "the reset's camera cues and fade are not the expected ones: $cues"
# The rail camera behind him: a trigger box across his walk to the sticky patch switches the first
# viewport to it once, before the reset. Every frame it stands on its camera curve, the line through
# (-1.6166, 2.3, -7.2801) along his walk's direction (0.2577, 0, 0.9662), 2.3 above the ground, and it
# follows him along it: from its first frame to its last it moves at least as far as he does between
# them.
first_walk=$(sed -n '1,/^scene JU01 reset 1$/p' <<<"$out")
[ "$(grep -c '^camera vp=0 switch rail cut 0$' <<<"$first_walk")" = 1 ] || fail "the rail camera is not switched in once: $(grep 'switch' <<<"$out")"
rail=$(grep '^camera vp=0 primary=rail owner=0x200000520 ' <<<"$first_walk" | sed 's/.* pos=(\([^,]*\),\([^,]*\),\([^)]*\)).*/\1 \2 \3/')
[ -n "$rail" ] || fail "the rail camera is never shown"
awk '{ off = ($1 + 1.6166) * 0.9662 - ($3 + 7.2801) * 0.2577; if ($2 != "2.3000" || off > 0.001 || off < -0.001) exit 1 }' <<<"$rail" ||
    fail "the rail camera leaves its curve: $(head -n 3 <<<"$rail")"
while_rail=$(awk '/^camera vp=0 primary=rail / { on = 1 } on { print }' <<<"$first_walk" | sed -n '1,/^camera vp=0 primary=[^r]/p')
walked=$(grep '^player 0 pos=' <<<"$while_rail" | sed 's/^player 0 pos=(\([^,]*\),\([^,]*\),\([^)]*\)).*/\1 \2 \3/')
distance() { awk 'NR == 1 { x = $1; y = $2; z = $3 } END { printf "%.4f\n", sqrt(($1 - x)^2 + ($2 - y)^2 + ($3 - z)^2) }'; }
moved=$(distance <<<"$rail")
walk_length=$(distance <<<"$walked")
awk -v c="$moved" -v w="$walk_length" 'BEGIN { exit !(w > 1 && c >= w) }' ||
    fail "the rail camera moves $moved along its curve while he walks $walk_length"
# The pry point on the wall top offers itself to the old man standing in its box; B makes it current,
# his manager walks him to its marker (he stands there already) and starts it, and he begins to pry.
pry=$(grep -E '^(device 0 [^ ]+( ctx=26)? 0x0000000200000900|player 0 action 0x00->0x34 .*)$' <<<"$out" | uniq | head -n 4)
expected='device 0 offer ctx=26 0x0000000200000900
device 0 eInteractionStateMoveTo 0x0000000200000900
device 0 eInteractionStateActive 0x0000000200000900
player 0 action 0x00->0x34 "PryIn01"'
[ "$pry" = "$expected" ] || fail "the old man does not take the pry point through his device manager: $pry"
# Back on his feet after the balloon's landing, the remote's left turns his hearing aid on, spending
# one of the five batteries the level's start gave the party.
aid=$(grep -E '^(hud "Set Special Ability" 0 0 [0-9]+|player 0 action 0x00->0x36 .*)$' <<<"$out" | head -n 4)
expected='hud "Set Special Ability" 0 0 0
hud "Set Special Ability" 0 0 5
hud "Set Special Ability" 0 0 4
player 0 action 0x00->0x36 "HearingAidIn"'
[ "$aid" = "$expected" ] || fail "the old man does not turn his hearing aid on with a battery of the level's: $aid"
# The save the late hit asks for is written: the menu's movie chose the first slot, and the player
# record holds its presence bit, the maximum health (32 bits) and the inventory (744), which end at
# bit 777, then the 120 bits of the quest card that the 110 badge points of the level's start unlock
# (five gold at 10, eight silver at 5, twenty bronze at 1), whose unlocked state sets a bit past byte
# 97 of the record.
# The companion command: the old man's entry into its zone makes it the boy's, its one set hands his
# move-to the marker, whose search crosses the group's two nets by the nav link: its waypoints are the
# link's near end, its far end and the marker. The boy ends his move within the move-to's 0.1 of the
# marker before remote 1 takes him over.
boy=0x000000020000000E
before_join=$(sed -n '1,/^input 1 join /p' <<<"$walk")
command=$(grep -E '^(ai 1 (group|set) |path '"$boy"' (find|done|via|PathEnd))' <<<"$before_join")
expected="ai 1 group 0x0000000200000B15 on
ai 1 set 0
path $boy find (2.0000,0.0100,-1.0000) (3.0000,0.0000,2.4000)
path $boy done found steps=2 complete=1
path $boy via (3.0000,0.0000,1.5000) link 0x0000000000000000
path $boy via (3.0000,0.0000,2.2000) link 0x0000000200000B12
path $boy via (3.0000,0.0000,2.4000) link 0x0000000000000000
path $boy PathEnd"
[ "$command" = "$expected" ] || fail "the command does not send the boy along the path over the nav link: $command"
end=$(grep '^player 1 pos=' <<<"$before_join" | tail -n 1 | sed 's/^player 1 pos=(\([^,]*\),[^,]*,\([^)]*\)).*/\1 \2/')
awk -v p="$end" 'BEGIN { split(p, q, " "); dx = q[1] - 3; dz = q[2] - 2.4; exit !(dx * dx + dz * dz <= 0.01) }' ||
    fail "the boy does not end his move at the command's marker: $end"
grep -q "save refused" <<<"$err" && fail "the save is refused: $(grep 'save refused' <<<"$err" | head -n 1)"
grep -qx "inventory badge +110 total=110" <<<"$walk" || fail "the level's start gives the party no badge points: $(grep '^inventory' <<<"$walk" | head -n 3)"
grep -qx "inventory save 897" <<<"$walk" || fail "the player record is not written with its quest card: $(grep '^inventory save' <<<"$walk" | head -n 3)"
slot="$run/nand/title/vyrn/data/default1.sav"
[ -f "$slot" ] || fail "no save file is written in the first slot: $(find "$run/nand" -type f)"
record=$("$tool" save dump "$slot" 2>&1 | grep "^'PLYE' ")
used=$(sed -n 's/.* used \([0-9]*\)$/\1/p' <<<"$record")
[ "${used:-0}" -ge 99 ] || fail "the saved player record holds no unlocked quest card: $record"
finish
