#!/usr/bin/env bash
# bench/crawl/run.sh [options] [-- more harness options]
#
# Runs the crawl benchmark harness with sitecrawler's crawl phase (--crawl-only) beside wget, the
# curl floor and the reference crawler, on generated local sites of the given sizes.
#
#   --sizes LIST     page counts (default 10000,100000; a 100000-page site takes about 2 GB)
#   --work DIR       sites, results and the report (default /tmp/sitecrawler-bench)
#   --build DIR      the program folder with sitecrawler and data.mdb (default build/)
#   --harness DIR    the harness folder holding bench.sh (default $CRAWL_BENCH_HARNESS, else
#                    ../shared/bench beside the repository)
#   --timeout S      time limit per crawler and size (default 1800)
#   --facts-both     run sitecrawler twice, with page_facts=1 ("ours-facts") and page_facts=0
#                    ("ours-nofacts"), each from a copy of the program folder under WORK/programs
#                    whose set.ini holds the setting (and crawl_connections)
#   --connections N  crawl_connections of those copies (default 1)
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
SIZES=10000,100000
WORK=/tmp/sitecrawler-bench
BUILD=$ROOT/build
HARNESS=${CRAWL_BENCH_HARNESS:-$ROOT/../shared/bench}
TIMEOUT=1800
FACTS_BOTH=0
CONNECTIONS=1
while [ $# -gt 0 ]; do
  case "$1" in
    --sizes) SIZES=$2; shift 2 ;;
    --work) WORK=$2; shift 2 ;;
    --build) BUILD=$2; shift 2 ;;
    --harness) HARNESS=$2; shift 2 ;;
    --timeout) TIMEOUT=$2; shift 2 ;;
    --facts-both) FACTS_BOTH=1; shift ;;
    --connections) CONNECTIONS=$2; shift 2 ;;
    --) shift; break ;;
    -h|--help) sed -n '2,16p' "${BASH_SOURCE[0]}" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "unknown argument $1 (see --help)" >&2; exit 2 ;;
  esac
done

BUILD=$(cd "$BUILD" && pwd)
[ -x "$BUILD/sitecrawler" ] || { echo "no sitecrawler in $BUILD: build it first" >&2; exit 1; }
[ -f "$BUILD/data.mdb" ] || { echo "no data.mdb in $BUILD: build target database" >&2; exit 1; }
[ -x "$HARNESS/bench.sh" ] || { echo "no bench.sh in $HARNESS (use --harness)" >&2; exit 1; }

if [ "$FACTS_BOTH" = 0 ]; then
  exec "$HARNESS/bench.sh" --sizes "$SIZES" --work "$WORK" --timeout "$TIMEOUT" \
    --peers wget,floor-curl,ref-python \
    --add "ours=$BUILD/sitecrawler --crawl-only {url} --urls-out {out}" "$@"
fi

# The program folder holds the data and set.ini beside the program: one copy for each setting.
ADDED=()
for facts in 1 0; do
  name=ours-facts; [ "$facts" = 0 ] && name=ours-nofacts
  dir=$WORK/programs/$name
  mkdir -p "$dir"
  cp "$BUILD/sitecrawler" "$BUILD/data.mdb" "$dir/"
  [ -f "$BUILD/announcement.html" ] && cp "$BUILD/announcement.html" "$dir/"
  printf '[settings]\r\npage_facts=%s\r\ncrawl_connections=%s\r\n' "$facts" "$CONNECTIONS" >"$dir/set.ini"
  ADDED+=(--add "$name=$dir/sitecrawler --crawl-only {url} --urls-out {out}")
done
exec "$HARNESS/bench.sh" --sizes "$SIZES" --work "$WORK" --timeout "$TIMEOUT" \
  --peers floor-curl "${ADDED[@]}" "$@"
