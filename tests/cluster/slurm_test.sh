#!/usr/bin/env bash
# make test-cluster: a one-node Slurm (slurmctld and slurmd, authenticated by a munged of its
# own) started on this machine in a temporary folder, the array job of docs/cluster.md submitted
# to it and waited for, its parts merged and the table compared with the whole run's; then the
# same shards run by GNU parallel on the local login ":", merged and compared. Every daemon it
# started is ended by its pid when it ends, whatever happened.
#   tests/cluster/slurm_test.sh FLOATBENCH
set -euo pipefail
program=$(realpath "$1")
here=$(cd "$(dirname "$0")/../.." && pwd)
shards=4 count=20000 seed=11

if ((EUID != 0)); then
  echo "test-cluster: slurmctld and slurmd run as root here (SlurmUser=root): run make test-cluster as root" >&2
  exit 1
fi
folder=$(mktemp -d /tmp/floatbench-cluster-XXXXXX)
pids=()
stop() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do while kill -0 "$pid" 2>/dev/null; do sleep 0.1; done; done
  rm -rf "$folder"
}
trap stop EXIT
fail() {
  echo "test-cluster: $*" >&2
  for log in "$folder"/*.log "$folder"/munge/*.log; do [[ -f $log ]] && { echo "--- $log" >&2; tail -20 "$log" >&2; }; done
  exit 1
}
# A daemon's pid from its pid file, once it has written it.
started() {
  local file=$1 name=$2
  for _ in $(seq 100); do [[ -s $file ]] && { pids+=("$(cat "$file")"); return; }; sleep 0.1; done
  fail "$name did not start"
}

mkdir -p "$folder/munge" "$folder/state" "$folder/spool" "$folder/parts" "$folder/parallel"
chmod 700 "$folder/munge"
mungekey -c -k "$folder/munge/munge.key"
munged --force --socket="$folder/munge/socket" --key-file="$folder/munge/munge.key" \
  --pid-file="$folder/munge/munged.pid" --log-file="$folder/munge/munged.log" --seed-file="$folder/munge/seed"
started "$folder/munge/munged.pid" munged

host=$(hostname -s)
export SLURM_CONF=$folder/slurm.conf
cat > "$SLURM_CONF" <<CONF
ClusterName=floatbench
SlurmctldHost=$host
SlurmUser=root
SlurmdUser=root
SlurmctldPort=16817
SlurmdPort=16818
AuthType=auth/munge
AuthInfo=socket=$folder/munge/socket
CredType=cred/munge
StateSaveLocation=$folder/state
SlurmdSpoolDir=$folder/spool
SlurmctldPidFile=$folder/slurmctld.pid
SlurmdPidFile=$folder/slurmd.pid
SlurmctldLogFile=$folder/slurmctld.log
SlurmdLogFile=$folder/slurmd.log
ProctrackType=proctrack/linuxproc
TaskPlugin=task/none
JobAcctGatherType=jobacct_gather/none
SelectType=select/cons_tres
SelectTypeParameters=CR_CPU
ReturnToService=2
MpiDefault=none
NodeName=$host CPUs=$(nproc) State=UNKNOWN
PartitionName=floatbench Nodes=$host Default=YES MaxTime=INFINITE State=UP
CONF
slurmctld -f "$SLURM_CONF"
started "$folder/slurmctld.pid" slurmctld
slurmd -f "$SLURM_CONF"
started "$folder/slurmd.pid" slurmd
for _ in $(seq 100); do
  [[ $(sinfo --noheader --format=%t 2>/dev/null) == idle ]] && break
  sleep 0.2
done
[[ $(sinfo --noheader --format=%t) == idle ]] || fail "the node did not become idle"

"$program" verify --count $count --seed $seed > "$folder/whole.txt"

# The array job, as docs/cluster.md submits it; --wait returns once every task has ended.
timeout 300 sbatch --wait --array=1-$shards --output="$folder/parts/out-%a.txt" \
  "$here/examples/cluster/verify-array.sbatch" "$program" "$folder/parts" --count $count --seed $seed \
  > "$folder/sbatch.txt" || fail "the array job failed: $(cat "$folder/sbatch.txt" "$folder"/parts/out-*.txt)"
"$program" verify --merge "$folder"/parts/part-*.json > "$folder/slurm.txt" || fail "the merge failed"
cmp "$folder/whole.txt" "$folder/slurm.txt" || fail "the merged Slurm parts differ from the whole run"
echo "test-cluster: $shards shards of a Slurm array job merge into the whole run's table"

# GNU parallel over the local login ":", as docs/cluster.md runs it over hosts.
seq $shards | timeout 300 parallel --will-cite --sshlogin : \
  "'$program' verify --count $count --seed $seed --shard {}/$shards --json '$folder/parallel/part-{}.json' > /dev/null" \
  || fail "the parallel run failed"
"$program" verify --merge "$folder"/parallel/part-*.json > "$folder/parallel.txt" || fail "the merge failed"
cmp "$folder/whole.txt" "$folder/parallel.txt" || fail "the merged parallel parts differ from the whole run"
echo "test-cluster: $shards shards run by GNU parallel merge into the whole run's table"
