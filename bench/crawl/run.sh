#!/usr/bin/env bash
# bench/crawl/run.sh [options] [-- more harness options]
#
# Runs the crawl benchmark harness with sitecrawler's crawl phase (--crawl-only) beside the curl
# floor (and, by default, wget and the harness's reference crawler) on generated local sites of
# the given sizes, for several rounds, and prints the median and spread of every figure.
#
#   --sizes LIST       page counts (default 10000,100000; a 100000-page site takes about 2 GB)
#   --work DIR         sites, results and the reports (default /tmp/sitecrawler-bench)
#   --build DIR        the program folder with sitecrawler and data.mdb (default build/)
#   --harness DIR      the harness folder holding bench.sh (default $CRAWL_BENCH_HARNESS, else
#                      ../shared/bench beside the repository)
#   --timeout S        time limit per crawler and size (default 1800)
#   --rounds N         rounds, each a run of the harness over every size (default 1)
#   --variant NAME=DIR[,KEY=VALUE...]
#                      run the program of folder DIR as NAME, from a copy of the folder under
#                      WORK/programs/NAME whose set.ini holds the settings given (repeatable;
#                      with a variant only the floor runs beside the variants)
#   --facts-both       the variants ours-facts (page_facts=1) and ours-nofacts (page_facts=0) of
#                      --build
#   --connections N    crawl_connections of the variants of --facts-both (default 1)
#   --peers LIST       the harness's crawlers beside ours (default wget,floor-curl,ref-python;
#                      floor-curl with a variant)
#   --ratio A/B        also give crawler A's wall time over B's in each round (repeatable;
#                      --facts-both adds ours-facts/ours-nofacts)
#
# Every round runs the crawlers one after the other on the same site and server, so that each
# figure stands beside the floor's of the same round. The summary (WORK/summary-DATE.md) gives,
# per size and crawler, the wall time of every round, the median, the ratio to the floor in each
# round and, with two sizes, the ratio of the larger size's wall time to the smaller's per round.
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
SIZES=10000,100000
WORK=/tmp/sitecrawler-bench
BUILD=$ROOT/build
HARNESS=${CRAWL_BENCH_HARNESS:-$ROOT/../shared/bench}
TIMEOUT=1800
ROUNDS=1
FACTS_BOTH=0
CONNECTIONS=1
VARIANTS=()
RATIOS=()
PEERS=
while [ $# -gt 0 ]; do
  case "$1" in
    --sizes) SIZES=$2; shift 2 ;;
    --work) WORK=$2; shift 2 ;;
    --build) BUILD=$2; shift 2 ;;
    --harness) HARNESS=$2; shift 2 ;;
    --timeout) TIMEOUT=$2; shift 2 ;;
    --rounds) ROUNDS=$2; shift 2 ;;
    --variant) VARIANTS+=("$2"); shift 2 ;;
    --facts-both) FACTS_BOTH=1; shift ;;
    --connections) CONNECTIONS=$2; shift 2 ;;
    --peers) PEERS=$2; shift 2 ;;
    --ratio) RATIOS+=(--ratio "$2"); shift 2 ;;
    --) shift; break ;;
    -h|--help) sed -n '2,31p' "${BASH_SOURCE[0]}" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "unknown argument $1 (see --help)" >&2; exit 2 ;;
  esac
done

BUILD=$(cd "$BUILD" && pwd)
[ -x "$HARNESS/bench.sh" ] || { echo "no bench.sh in $HARNESS (use --harness)" >&2; exit 1; }
if [ "$FACTS_BOTH" = 1 ]; then
  VARIANTS+=("ours-facts=$BUILD,page_facts=1,crawl_connections=$CONNECTIONS"
             "ours-nofacts=$BUILD,page_facts=0,crawl_connections=$CONNECTIONS")
  RATIOS+=(--ratio ours-facts/ours-nofacts)
fi

# The program folder holds the data and set.ini beside the program: one copy for each variant.
ADDED=()
if [ ${#VARIANTS[@]} = 0 ]; then
  PEERS=${PEERS:-wget,floor-curl,ref-python}
  [ -x "$BUILD/sitecrawler" ] || { echo "no sitecrawler in $BUILD: build it first" >&2; exit 1; }
  [ -f "$BUILD/data.mdb" ] || { echo "no data.mdb in $BUILD: build target database" >&2; exit 1; }
  ADDED+=(--add "ours=$BUILD/sitecrawler --crawl-only {url} --urls-out {out}")
else
  PEERS=${PEERS:-floor-curl}
  for variant in "${VARIANTS[@]}"; do
    name=${variant%%=*}
    IFS=, read -r -a parts <<<"${variant#*=}"
    from=$(cd "${parts[0]}" && pwd)
    [ -x "$from/sitecrawler" ] && [ -f "$from/data.mdb" ] ||
      { echo "no sitecrawler and data.mdb in $from" >&2; exit 1; }
    dir=$WORK/programs/$name
    mkdir -p "$dir"
    cp "$from/sitecrawler" "$from/data.mdb" "$dir/"
    [ -f "$from/announcement.html" ] && cp "$from/announcement.html" "$dir/"
    printf '[settings]\r\n' >"$dir/set.ini"
    for setting in "${parts[@]:1}"; do printf '%s\r\n' "$setting" >>"$dir/set.ini"; done
    ADDED+=(--add "$name=$dir/sitecrawler --crawl-only {url} --urls-out {out}")
  done
fi

STAMP=$(date +%Y%m%d-%H%M%S)
REPORTS=()
for round in $(seq "$ROUNDS"); do
  report=$WORK/report-$STAMP-round$round.md
  "$HARNESS/bench.sh" --sizes "$SIZES" --work "$WORK" --timeout "$TIMEOUT" --report "$report" \
    --peers "$PEERS" "${ADDED[@]}" "$@"
  REPORTS+=("$report")
done
python3 "$ROOT/bench/crawl/rounds.py" "${RATIOS[@]}" "${REPORTS[@]}" | tee "$WORK/summary-$STAMP.md"
