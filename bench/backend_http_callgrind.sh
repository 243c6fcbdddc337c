#!/usr/bin/env bash
# The instructions a call of bench_backend_http costs the server, counted by callgrind over the
# timed calls only (the benchmark switches the counting on and off around them), by thread:
#   bench/backend_http_callgrind.sh [BENCHMARK_FILTER] [BENCH_BINARY]
# default filter BM_BackendCallMix/100, default binary build/release/bench/bench_backend_http.
# Instruction counts do not depend on what else runs on the machine, unlike the rate; under
# callgrind the threads take turns, so batches and wake-ups differ a little from a real run.
set -euo pipefail
cd "$(dirname "$0")/.."
filter="${1:-BM_BackendCallMix/100}"
binary="${2:-build/release/bench/bench_backend_http}"
out="$(mktemp -d /tmp/backend-http-callgrind.XXXXXX)"
valgrind --tool=callgrind --instr-atstart=no --separate-threads=yes --compress-strings=no \
  --callgrind-out-file="$out/cg.%p" "$binary" --benchmark_filter="$filter" \
  --benchmark_out="$out/bench.json" --benchmark_out_format=json >"$out/bench.txt" 2>"$out/valgrind.txt"
python3 - "$out" <<'EOF'
import glob, json, re, sys
out = sys.argv[1]
runs = json.load(open(out + "/bench.json"))["benchmarks"]
if len(runs) != 1 or "calls" not in runs[0]:
    sys.exit("the filter must pick one call-mix benchmark")
calls = runs[0]["calls"]
print(runs[0]["name"])
roles = [("HttpServer::Impl::Run(", "event threads"), ("RunWriter", "writer"),
         ("StartCheckpoints", "checkpointer"), ("HttpServer::Impl::Work(", "workers"),
         ("RunCallMix", "load (not the server)")]
totals = {}
for f in glob.glob(out + "/cg.*-*"):
    text = open(f, errors="replace").read()
    m = re.search(r"^totals: (\d+)", text, re.M) or re.search(r"^summary: (\d+)", text, re.M)
    if not m or int(m.group(1)) == 0:
        continue
    role = next((name for key, name in roles if key in text), "other")
    totals[role] = totals.get(role, 0) + int(m.group(1))
print(f"calls: {calls:.0f}")
server = 0
for role, ir in sorted(totals.items(), key=lambda kv: -kv[1]):
    print(f"{role:24s} {ir / calls:10.0f} instructions a call")
    if not role.startswith("load"):
        server += ir
print(f"{'server':24s} {server / calls:10.0f} instructions a call")
EOF
echo "profiles: $out"
