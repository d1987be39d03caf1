#!/bin/bash
# Runs the fuzz targets built in BUILD (fuzz_<name>, seeds in tests/fuzz/<name>/corpus,
# an optional libFuzzer dictionary in tests/fuzz/<name>/dictionary, optional
# libFuzzer flags of the target, one a line, in tests/fuzz/<name>/options):
#   run_fuzz.sh regress BUILD                  each target over its seeds once
#   run_fuzz.sh fuzz BUILD SECONDS [PARALLEL]  each target for SECONDS, PARALLEL at once
# Fuzzing grows BUILD/fuzz/<name>/corpus from run to run, writes each finding of
# this run to BUILD/fuzz/<name>/findings and prints the executions and findings
# per target; a finding fails the run.
set -u
mode=$1
build=$2
seconds=${3:-60}
parallel=${4:-1}
here=$(cd "$(dirname "$0")" && pwd)

targets=()
for source in "$here"/*/*_fuzz.cpp; do
    targets+=("$(basename "$(dirname "$source")")")
done

regress() {
    local failed=0 name seeds
    for name in "${targets[@]}"; do
        seeds=("$here/$name"/corpus/*)
        if "$build/fuzz_$name" -timeout=30 "${seeds[@]}" >"$build/fuzz_$name.regress.log" 2>&1; then
            echo "fuzz_$name: ${#seeds[@]} seeds, no finding"
        else
            echo "fuzz_$name: FAILED on its seeds, see $build/fuzz_$name.regress.log"
            tail -n 40 "$build/fuzz_$name.regress.log"
            failed=1
        fi
    done
    return $failed
}

fuzz_one() {
    local name=$1
    local work="$build/fuzz/$name"
    local options=(-max_total_time="$seconds" -print_final_stats=1 -timeout=10 -rss_limit_mb=2048
                   -artifact_prefix="$work/findings/")
    rm -rf "$work/findings" "$work/log"
    mkdir -p "$work/corpus" "$work/findings"
    [ -f "$here/$name/dictionary" ] && options+=(-dict="$here/$name/dictionary")
    [ -f "$here/$name/options" ] && mapfile -t -O "${#options[@]}" options <"$here/$name/options"
    "$build/fuzz_$name" "${options[@]}" "$work/corpus" "$here/$name/corpus" >"$work/log" 2>&1
}

summary() {
    local failed=0 name work executions findings
    for name in "${targets[@]}"; do
        work="$build/fuzz/$name"
        executions=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$work/log" | grep -o '[0-9]*$' | tail -n 1)
        findings=$(ls "$work/findings")
        if [ -z "$findings" ]; then
            echo "fuzz_$name: ${executions:-?} executions, no finding"
        else
            echo "fuzz_$name: ${executions:-?} executions, FINDINGS in $work/findings:" $findings
            grep -m 1 -E 'ERROR|SUMMARY|fuzz check failed' "$work/log"
            failed=1
        fi
    done
    return $failed
}

case $mode in
    regress) regress ;;
    fuzz)
        running=0
        for name in "${targets[@]}"; do
            echo "fuzzing fuzz_$name for $seconds s"
            fuzz_one "$name" &
            running=$((running + 1))
            if [ "$running" -ge "$parallel" ]; then
                wait -n
                running=$((running - 1))
            fi
        done
        wait
        summary
        ;;
    *) echo "usage: $0 regress|fuzz BUILD [SECONDS] [PARALLEL]" >&2; exit 2 ;;
esac
