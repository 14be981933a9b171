#!/usr/bin/env bash
# stress-suites.sh: runs one preset's suite again and again on a loaded machine, to show that no
# test needs a quiet one: scripts/stress-suites.sh native|native-asan|windows [RUNS] (default 5).
# Each run is `ctest -j $(nproc)` with $(nproc) busy loops beside it; the script builds the preset,
# starts Wine for windows, prints each run's failures and a closing summary, and fails when any
# run failed. Each run's log lands in build/stress/PRESET-RUN.log.
set -u
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"
cd "$repo" || exit 1

preset=${1:-}
runs=${2:-5}
case $preset in
    native | native-asan | windows) ;;
    *) echo "usage: scripts/stress-suites.sh native|native-asan|windows [RUNS]" >&2; exit 2 ;;
esac
[[ $runs =~ ^[1-9][0-9]*$ ]] || { echo "stress: RUNS must be a positive number, not '$runs'" >&2; exit 2; }

buildPreset "$preset" || { echo "stress: the $preset build failed; see build/build-$preset.log" >&2; exit 1; }
logs=build/stress
mkdir -p "$logs"

busy=()
suite=""
stopAll() {
    [ -n "$suite" ] && kill "$suite" 2>/dev/null
    [ ${#busy[@]} -gt 0 ] && kill "${busy[@]}" 2>/dev/null
    wait 2>/dev/null
    [ "$preset" = windows ] && stopWine
}
trap stopAll EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
[ "$preset" = windows ] && startWine
for ((i = 0; i < $(nproc); i++)); do
    (while :; do :; done) &
    busy+=($!)
done

failedRuns=0
failures=0
restarts=0
for ((run = 1; run <= runs; run++)); do
    log=$logs/$preset-$run.log
    start=$SECONDS
    # In the background, so that a signal to the script ends the run at once.
    ctest --test-dir "build/$preset" --output-on-failure -j "$(nproc)" >"$log" 2>&1 &
    suite=$!
    wait $suite
    status=$?
    suite=""
    took=$((SECONDS - start))
    # The tests that failed, as ctest lists them at its end.
    mapfile -t failed < <(sed -n '/^The following tests FAILED:/,$p' "$log" | sed -En 's/^[[:space:]]+([0-9]+ - )/\1/p')
    mapfile -t restarted < <(wineRestarts "build/$preset")
    restarts=$((restarts + ${#restarted[@]}))
    if [ $status = 0 ]; then
        echo "run $run of $runs: passed in ${took}s"
    else
        failedRuns=$((failedRuns + 1))
        failures=$((failures + ${#failed[@]}))
        echo "run $run of $runs: FAILED in ${took}s (exit $status), ${#failed[@]} test(s); see $log"
        for line in "${failed[@]}"; do echo "    $line"; done
    fi
    for line in "${restarted[@]}"; do echo "    run again: $line"; done
done

restartNote=""
[ "$preset" = windows ] && restartNote=", $restarts start-up failure(s) of Wine run again"
echo "stress $preset: $runs runs with ctest -j $(nproc) beside $(nproc) busy loops;" \
    "$failedRuns failed, $failures test failure(s) in all$restartNote"
[ $failedRuns = 0 ]
