#!/usr/bin/env bash
# bench/crawl/many_links.sh [options]
#
# Peak memory of a crawl whose home page holds many distinct same-site links: makes a site whose
# home page has N lines `<a href="/I">` (the targets missing: they answer 404),
# serves it with the crawl harness's nginx, and runs `sitecrawler --crawl-only URL --urls-out
# FILE` under /usr/bin/time -v with page_facts 1 and 0 (copies of the program folder under WORK).
# Prints per setting the peak RSS, the wall and CPU time and the URLs written.
#
#   --build DIR      the program folder with sitecrawler and data.mdb (default build/)
#   --work DIR       the site, the program copies and the logs (default /tmp/sitecrawler-links)
#   --links N        links of the home page (default 700000)
#   --max-pages N    pages fetched at most (default 2: the home page and one more; 0: all)
#   --harness DIR    the harness folder holding serve.sh (default ../shared/bench beside the
#                    repository)
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
BUILD=$ROOT/build
WORK=/tmp/sitecrawler-links
LINKS=700000
MAX_PAGES=2
HARNESS=${CRAWL_BENCH_HARNESS:-$ROOT/../shared/bench}
while [ $# -gt 0 ]; do
  case "$1" in
    --build) BUILD=$2; shift 2 ;;
    --work) WORK=$2; shift 2 ;;
    --links) LINKS=$2; shift 2 ;;
    --max-pages) MAX_PAGES=$2; shift 2 ;;
    --harness) HARNESS=$2; shift 2 ;;
    -h|--help) sed -n '2,17p' "${BASH_SOURCE[0]}" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "unknown argument $1 (see --help)" >&2; exit 2 ;;
  esac
done
BUILD=$(cd "$BUILD" && pwd)
[ -x "$BUILD/sitecrawler" ] && [ -f "$BUILD/data.mdb" ] || { echo "build sitecrawler and data.mdb in $BUILD first" >&2; exit 1; }
[ -x "$HARNESS/serve.sh" ] || { echo "no serve.sh in $HARNESS (use --harness)" >&2; exit 1; }

SITE=$WORK/site-$LINKS
if [ ! -f "$SITE/index.html" ]; then
  mkdir -p "$SITE"
  # As short as a link is written, so that 700,000 of them fit in the 16 MiB a body is cut at.
  awk -v n="$LINKS" 'BEGIN { print "<html><body>"; for (i = 0; i < n; i++) printf "<a href=\"/%d\">\n", i; print "</body></html>" }' >"$SITE/index.html"
fi
# serve.sh takes the port from site.json: a free one.
PORT=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
printf '{"base_url": "http://127.0.0.1:%s", "pages": 1}\n' "$PORT" >"$SITE/site.json"
RUN_DIR=$WORK/server
URL=$("$HARNESS/serve.sh" "$SITE" --run-dir "$RUN_DIR")
trap '"$HARNESS/stop.sh" "$RUN_DIR" >/dev/null 2>&1 || true' EXIT

for facts in 1 0; do
  dir=$WORK/programs/facts-$facts
  mkdir -p "$dir"
  cp "$BUILD/sitecrawler" "$BUILD/data.mdb" "$dir/"
  printf '[settings]\r\npage_facts=%s\r\nmax_pages=%s\r\n' "$facts" "$MAX_PAGES" >"$dir/set.ini"
  /usr/bin/time -v "$dir/sitecrawler" --crawl-only "$URL" --urls-out "$dir/urls.txt" \
    >"$dir/crawl.log" 2>"$dir/time.log" || { echo "crawl failed, see $dir" >&2; exit 1; }
  rss=$(awk -F': ' '/Maximum resident set size/ { printf "%.0f", $2 / 1024 }' "$dir/time.log")
  wall=$(awk -F': ' '/Elapsed \(wall clock\)/ { print $2 }' "$dir/time.log")
  cpu=$(awk -F': ' '/User time/ { u = $2 } /System time/ { s = $2 } END { printf "%.2f", u + s }' "$dir/time.log")
  # The most URLs pending at once: the links of the home page the crawl stored.
  found=$( (grep -ao "未采集url库存：[0-9]*" "$dir/time.log" || true) | sed "s/.*：//" | sort -n | tail -1)
  echo "page_facts=$facts links=$LINKS max_pages=$MAX_PAGES peak_rss_mb=$rss wall=$wall cpu_s=$cpu urls=$(wc -l <"$dir/urls.txt") most_pending=$found"
done
