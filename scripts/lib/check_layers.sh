#!/usr/bin/env bash
# check_layers.sh [ROOT]: checks what the engine (Source/) and the game (Engine/) include, and prints
# FILE:LINE: REASON for each offence (exit status 1 when there is one).
#  - Engine code includes no game header; only the program's entry joins the two.
#  - Project headers are named from the tree's root (Source/, Engine/, Platform/).
#  - Of the angle-bracket headers only the C++ standard library is allowed, and of it not what reaches
#    the host directly (threads, clocks, files, the file system, signals): that goes through Platform/,
#    the only tree that may include operating-system and third-party headers.
set -euo pipefail
root=${1:-$(cd "$(dirname "$0")/../.." && pwd)}
cd "$root"

entry=Source/Engine/System/Main.cpp

standard=" algorithm any array atomic bit bitset cassert cctype cerrno cfenv cfloat charconv cinttypes
 climits cmath compare concepts cstdarg cstddef cstdint cstdio cstdlib cstring cwchar cwctype deque
 format functional initializer_list iterator limits list map memory new numbers numeric optional
 queue ranges ratio set source_location span stack string string_view tuple type_traits
 unordered_map unordered_set utility variant vector "
host=" thread mutex shared_mutex condition_variable future stop_token semaphore latch barrier chrono
 ctime fstream iostream filesystem csignal "
# One blank around every name, line breaks included.
standard=" $(echo $standard) "
host=" $(echo $host) "

offences=0
report() {
    echo "$1: $2"
    offences=$((offences + 1))
}

while IFS= read -r hit; do
    file=${hit%%:*}
    rest=${hit#*:}
    line=${rest%%:*}
    text=${rest#*:}
    if [[ $text =~ \#[[:space:]]*include[[:space:]]*\<([^>]+)\> ]]; then
        header=${BASH_REMATCH[1]}
        if [[ $host == *" $header "* ]]; then
            report "$file:$line" "<$header> reaches the host; use the platform layer"
        elif [[ $standard != *" $header "* ]]; then
            report "$file:$line" "<$header> is not a C++ standard header; only Platform/ includes system and third-party headers"
        fi
    elif [[ $text =~ \#[[:space:]]*include[[:space:]]*\"([^\"]+)\" ]]; then
        header=${BASH_REMATCH[1]}
        case $header in
        Engine/*)
            if [[ $file == Source/* && $file != "$entry" ]]; then
                report "$file:$line" "engine code includes the game header $header"
            fi
            ;;
        Source/* | Platform/*) ;;
        *) report "$file:$line" "\"$header\" is not named from the tree's root" ;;
        esac
    fi
done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include' --include='*.h' --include='*.cpp' --include='*.inl' Source Engine)

if [ "$offences" -gt 0 ]; then
    echo "check_layers: $offences offences"
    exit 1
fi
echo "check_layers: Source/ and Engine/ keep their layers"
