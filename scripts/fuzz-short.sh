#!/usr/bin/env bash
# fuzz-short.sh: the short form of ./run-fuzz that run-tests runs: every target at once for
# 30 seconds, so that the whole stays well inside CI's time.
exec "$(dirname "$0")/../run-fuzz" 30
