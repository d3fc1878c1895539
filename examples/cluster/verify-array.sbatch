#!/bin/bash
# One shard of a `floatbench verify` run per task of a Slurm array job:
#   sbatch --array=1-N --output=PARTS/out-%a.txt verify-array.sbatch FLOATBENCH PARTS [OPTION...]
# Task K of N runs FLOATBENCH verify OPTION... --shard K/N and writes PARTS/part-K.json;
# `FLOATBENCH verify --merge PARTS/part-*.json` then adds the parts up into the whole run's table.
# FLOATBENCH and PARTS must be reachable from every node (a shared folder).
set -euo pipefail
program=$1 parts=$2
shift 2
exec "$program" verify "$@" --shard "$SLURM_ARRAY_TASK_ID/$SLURM_ARRAY_TASK_COUNT" \
  --json "$parts/part-$SLURM_ARRAY_TASK_ID.json"
