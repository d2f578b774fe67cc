// The diagnosis of every page of a run (run_diagnosis.h) on a table of page facts: one page in 50
// repeats an earlier page's text, one in 40 its title, the rest are their own.
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "crawler/crawl/run_diagnosis.h"
#include "crawler/store/url_store.h"
#include "tests/support/test_database.h"

using namespace sitecrawler;

namespace {
std::string page_url(long long i) {
    return "http://bench.example.cn/article/" + std::to_string(i) + ".html";
}

// Each step can be undone on 64 bits (a right shift by 33 xored in, a product with an odd number),
// so two different inputs never give the same result. Equal hashes in the table therefore come
// only from the repeats that facts_of_page makes on purpose.
std::uint64_t mixed(std::uint64_t x) {
    x ^= x >> 33;
    x *= 0xff51afd7ed558ccdULL;
    return x ^ (x >> 33);
}

PageFacts facts_of_page(long long i) {
    PageFacts facts;
    facts.status = 200;
    facts.final_url = page_url(i);
    facts.total_ms = 40 + i % 100;
    facts.content_type = "text/html; charset=utf-8";
    // Page 39 takes the title of page 38, page 79 that of page 78. Page 38 keeps its own, so the
    // repeated titles come in pairs.
    facts.title = "Article number " + std::to_string(i % 40 == 39 ? i - 1 : i);
    facts.description = "About article " + std::to_string(i);
    // The repeated text works the same way on another cycle: page 49 takes text 48, so both pages
    // hash 48 * 2 + 1 = 97 and 48 * 2 + 2 = 98. Odd inputs go to text_hash and even ones to
    // simhash, so the two fields never share an input.
    const long long text = i % 50 == 49 ? i - 1 : i;
    facts.text_hash = mixed(static_cast<std::uint64_t>(text) * 2 + 1);
    facts.simhash = mixed(static_cast<std::uint64_t>(text) * 2 + 2);
    facts.text_chars = 1200;
    facts.words = 1200;
    facts.depth = 1 + static_cast<int>(i % 4);
    facts.inlinks = 3;
    return facts;
}

// One write scope spans the whole fill. A record that fails returns before commit() is reached,
// and main then stops without a measurement.
bool make_table(UrlStore& store, long long pages) {
    UrlStore::WriteScope write(store);
    for (long long i = 0; i < pages; ++i) {
        store.queue().add_if_new(page_url(i), 1);
        if (!store.facts().record(page_url(i), facts_of_page(i)))
            return false;
    }
    return write.commit();
}
} // namespace

int main(int argc, char** argv) {
    const long long pages = argc > 1 ? std::stoll(argv[1]) : 100000;
    const std::filesystem::path folder =
        argc > 2 ? std::filesystem::path(argv[2]) : std::filesystem::temp_directory_path();
    const std::filesystem::path db = folder / "diagnosis_bench.mdb";
    // SQLite keeps its write-ahead log and shared memory beside the database under these suffixes.
    // Leftovers of an earlier run go with the main file, and remove() simply returns false for a
    // name that does not exist.
    for (const char* suffix : {"", "-wal", "-shm"})
        std::filesystem::remove(db.string() + suffix);
    if (!create_database(db)) {
        std::fprintf(stderr, "cannot create %s\n", db.c_str());
        return 1;
    }
    {
        // The inner block destroys the store before the files under it are deleted at the end of
        // main.
        UrlStore store(db);
        if (!make_table(store, pages)) {
            std::fprintf(stderr, "cannot fill %s\n", db.c_str());
            return 1;
        }
        // ru_maxrss is the peak of the process so far, in KB on Linux, and it never falls. Filling
        // the table is already in the first reading, so the diagnosis shows up only where it
        // climbs above that peak.
        rusage before{};
        getrusage(RUSAGE_SELF, &before);
        const auto start = std::chrono::steady_clock::now();
        const bool done = diagnose_run(store, DiagnosisSettings{});
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        std::printf("%lld pages diagnosed in %.2f s (%s), peak memory %ld MB (%ld MB before)\n",
                    pages, seconds, done ? "ok" : "failed", usage.ru_maxrss / 1024,
                    before.ru_maxrss / 1024);
    }
    for (const char* suffix : {"", "-wal", "-shm"})
        std::filesystem::remove(db.string() + suffix);
    return 0;
}
