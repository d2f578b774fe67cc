/*
 * Turns the command line into a HeadlessOptions or one error line, and holds the usage text.
 * parse_headless_options walks argv once: plain flags set a field, and options with a value go
 * through option_value, which may move the walk's index onto the value. Rules between several
 * options wait until the walk has ended, so the order of the arguments does not matter to them.
 * Boxes are only collected here, in one list to check and one to uncheck; set.ini is not read. The
 * window's argument check runs the same parser on single arguments, so both know the same options.
 */
#include "crawler/app/headless_options.h"

#include <map>

#include "common/net/http.h"
#include "common/net/url_parts.h"
#include "common/text/charset.h"
#include "crawler/results/export.h"
#include "crawler/site_files/dead_links.h"

namespace sitecrawler {

namespace {
// One static map, handed out by reference. The parser relies on that: it compares find() of one
// call with end() of another, and both must belong to the same container. The keys are views of
// string literals, which live as long as the program.
const std::map<std::string_view, OptionBox>& check_flags() {
    static const std::map<std::string_view, OptionBox> flags = {
        {"--index", OptionBox::check_index},
        {"--status", OptionBox::check_status},
        {"--collect-unindexed", OptionBox::collect_unindexed},
        {"--collect-all", OptionBox::collect_all},
        {"--originality", OptionBox::check_originality},
        {"--progress", OptionBox::show_progress},
    };
    return flags;
}

// --no-index unchecks the collect boxes too: collecting needs the index query.
const std::map<std::string_view, std::vector<OptionBox>>& uncheck_flags() {
    // The value is a list because one flag can clear several boxes: "--no-index" gives three
    // entries, "--no-status" one.
    static const std::map<std::string_view, std::vector<OptionBox>> flags = {
        {"--no-index",
         {OptionBox::check_index, OptionBox::collect_unindexed, OptionBox::collect_all}},
        {"--no-status", {OptionBox::check_status}},
        {"--no-collect", {OptionBox::collect_unindexed, OptionBox::collect_all}},
        {"--no-originality", {OptionBox::check_originality}},
        {"--no-progress", {OptionBox::show_progress}},
    };
    return flags;
}

// One to nine digits and nothing else: "007" passes; "", "+7", "1.5" and "1234567890" do not. Nine
// digits stay below 1,000,000,000, so std::stoi on an accepted text cannot run out of a 32-bit
// int.
bool is_whole_number(std::string_view text) {
    if (text.empty() || text.size() > 9)
        return false;
    for (char c : text)
        if (c < '0' || c > '9')
            return false;
    return true;
}

// "--name=value" or "--name value": the value, or nothing when it is missing.
std::optional<std::string> option_value(std::string_view arg, std::string_view name, int argc,
                                        char** argv, int& i) {
    // The size test comes first, so that arg[name.size()] exists. The character there must be '=':
    // "--exports=x" is not read as "--export". "--export=" gives an empty string, not nullopt,
    // which is why callers that take any file name also test for empty.
    if (arg.size() > name.size() && arg.substr(0, name.size()) == name && arg[name.size()] == '=')
        return std::string(arg.substr(name.size() + 1));
    if (arg != name || i + 1 >= argc)
        return std::nullopt;
    // Moves the caller's index onto the value, or the walk would read the value again as an
    // argument of its own. The value is taken whatever it looks like: "--min-words -5" gives "-5",
    // which the digit check then refuses.
    return std::string(argv[++i]);
}

// "-" alone is no option: it is taken, and refused, as the URL.
bool looks_like_option(std::string_view arg) {
    return arg.size() > 1 && arg[0] == '-';
}

// Matches the two spellings that option_value reads, and has to stay in step with it: a spelling
// known here but not there would be reported as a missing value. Plain flags are compared whole
// instead, so "--json=1" ends as an unknown option.
bool is_option(std::string_view arg, std::string_view name) {
    return arg == name || (arg.size() > name.size() && arg.substr(0, name.size()) == name &&
                           arg[name.size()] == '=');
}

// The extension with its dot, A to Z lowered and other bytes left alone: "Site.XLSX" gives
// ".xlsx". A name without a dot gives an empty text, and so does a file called just ".xml", which
// std::filesystem counts as all stem.
std::string lower_extension(const std::filesystem::path& file) {
    std::string extension = file.extension().string();
    for (char& c : extension)
        c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return extension;
}

// --changes FILE (.xlsx or .csv) and --report FILE (.html).
bool parse_history_file(std::string_view arg, int argc, char** argv, int& i,
                        HeadlessOptions& options, std::string& error) {
    // The caller has already matched one of the two names, so whatever is not --changes is
    // --report.
    const bool changes = is_option(arg, "--changes");
    const std::string_view name = changes ? "--changes" : "--report";
    const std::optional<std::string> value = option_value(arg, name, argc, argv, i);
    // A missing value becomes an empty extension, which fails either test below. One error thus
    // covers a missing and a wrong name, and *value is read only when there is one.
    const std::string extension = value ? lower_extension(*value) : std::string();
    if (changes ? extension != ".xlsx" && extension != ".csv"
                : extension != ".html" && extension != ".htm") {
        error =
            std::string(name) + (changes ? " wants a .xlsx or .csv file" : " wants a .html file");
        return false;
    }
    (changes ? options.changes_file : options.report_file) = *value;
    return true;
}
// --dead-links FILE (.txt or .xml), --sitemap-out FILE (.xml) and --sitemap-base URL.
bool parse_site_file(std::string_view arg, int argc, char** argv, int& i, HeadlessOptions& options,
                     std::string& error) {
    // option_value moves i but arg keeps its text, so at most one name matches and the rounds
    // after it do nothing.
    for (const std::string_view name : {"--dead-links", "--sitemap-out", "--sitemap-base"}) {
        if (!is_option(arg, name))
            continue;
        const std::optional<std::string> value = option_value(arg, name, argc, argv, i);
        if (name == "--sitemap-base") {
            // The address is checked as typed, in UTF-8, and converted to GBK only once it has
            // passed.
            if (!value || !split_url(*value)) {
                error = "--sitemap-base wants an http or https address";
                return false;
            }
            options.sitemap_base = utf8_to_gbk(*value);
        } else if (name == "--dead-links") {
            if (!value || !is_dead_link_file_name(*value)) {
                error = "--dead-links wants a .txt or .xml file";
                return false;
            }
            options.dead_links_file = *value;
        } else {
            if (!value || lower_extension(*value) != ".xml") {
                error = "--sitemap-out wants a .xml file";
                return false;
            }
            options.sitemap_file = *value;
        }
    }
    return true;
}

// Must list the same names as the loop of parse_site_file. A name missing here would be refused as
// unknown; one missing there would be accepted without being stored.
bool is_site_file_option(std::string_view arg) {
    return is_option(arg, "--dead-links") || is_option(arg, "--sitemap-out") ||
           is_option(arg, "--sitemap-base");
}

// A push follows the analysis and is either made or only written down.
bool push_options_fit(const HeadlessOptions& options, std::string& error) {
    // A dry run has no flag of its own: a non-empty file name is what asks for it. The else-if
    // chain leaves one message, the first that applies, and error has to be empty on entry because
    // the result is read from it.
    const bool pushing = options.push || !options.push_dry_run.empty();
    if (options.push && !options.push_dry_run.empty())
        error = "--push and --push-dry-run exclude each other";
    else if (pushing && options.crawl_only)
        error = "--push and --push-dry-run want the analysis, not --crawl-only";
    else if (options.push_unknown && !pushing)
        error = "--push-unknown wants --push or --push-dry-run";
    return error.empty();
}

// The error message and the usage text both print this number, and the parser compares with the
// same constant, so a changed limit shows in all three.
std::string connections_limit() {
    return std::to_string(max_requests_in_flight);
}

// The sites file gives each watched run its options; the command line gives the watch its own.
bool is_watch_option(std::string_view arg) {
    return arg == "--watch" || arg == "--once" || arg == "--quiet" || arg == "-q" ||
           arg == "--headless";
}

// other_arguments is true once one argument has failed is_watch_option: "--watch --once -q"
// passes, "--watch --json" and "--watch URL" do not. As in push_options_fit, error must come in
// empty.
bool check_watch(const HeadlessOptions& options, bool other_arguments, std::string& error) {
    if (options.once && !options.watch)
        error = "--once wants --watch";
    else if (options.watch && other_arguments)
        error = "--watch takes no URL and no option but --once and --quiet";
    return error.empty();
}
} // namespace

// True with the options filled in, or false with the first error met; options then holds what was
// read before it. --help and --version only set a field and do not end the walk, so "--help
// --bogus" is still an error. The caller passes an empty error, since the closing checks return on
// whether it is empty.
bool parse_headless_options(int argc, char** argv, HeadlessOptions& options, std::string& error) {
    bool have_url = false;
    bool options_ended = false; // by "--"
    bool other_than_watch = false;
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        // Noted before the branches, since some of them move i over values. A skipped value needs
        // no look of its own: the option that took it has already counted.
        other_than_watch = other_than_watch || !is_watch_option(arg);
        // Comes before the option names, so that after "--" an argument such as "--json" is taken
        // as the URL. A second URL is an error even when it repeats the first.
        if (options_ended || !looks_like_option(arg)) {
            if (have_url) {
                error = "more than one URL given";
                return false;
            }
            options.url = utf8_to_gbk(arg);
            have_url = true;
        } else if (arg == "--") {
            // Only the first "--" ends the options; another one after it is taken as the URL.
            options_ended = true;
        } else if (arg == "--headless") {
            // Nothing to store: wants_headless has already chosen the runner from the same
            // arguments.
            continue;
        } else if (arg == "--help" || arg == "-h") {
            options.help = true;
        } else if (arg == "--version" || arg == "-V") {
            options.version = true;
        } else if (arg == "--quiet" || arg == "-q") {
            options.quiet = true;
        } else if (arg == "--verbose") {
            options.verbose = true;
            // Puts the box on the same list as --progress does, so it stands there twice when both
            // flags are given.
            options.checks.push_back(OptionBox::show_progress);
        } else if (arg == "--fresh") {
            options.fresh = true;
        } else if (auto flag = uncheck_flags().find(arg); flag != uncheck_flags().end()) {
            // Appended, so that several flags add up: "--no-index --no-collect" leaves five
            // entries, the two collect boxes twice among them.
            options.unchecks.insert(options.unchecks.end(), flag->second.begin(),
                                    flag->second.end());
        } else if (arg == "--json") {
            options.json = true;
        } else if (arg == "--crawl-only") {
            options.crawl_only = true;
        } else if (arg == "--resume") {
            options.resume = true;
        } else if (arg == "--watch") {
            options.watch = true;
        } else if (arg == "--once") {
            options.once = true;
        } else if (auto flag = check_flags().find(arg); flag != check_flags().end()) {
            options.checks.push_back(flag->second);
        } else if (is_option(arg, "--min-words")) {
            auto value = option_value(arg, "--min-words", argc, argv, i);
            if (!value || !is_whole_number(*value)) {
                error = "--min-words wants a whole number";
                return false;
            }
            // Kept as the digits typed, not as a number, because it is meant for an edit box,
            // whose content is text.
            options.min_words = *value;
        } else if (arg == "--robots") {
            options.robots = true;
        } else if (arg == "--sitemaps") {
            options.sitemaps = true;
        } else if (arg == "--with-source") {
            options.with_source = true;
        } else if (is_option(arg, "--connections") || is_option(arg, "--max-pages")) {
            // Picked again from the fixed names because arg may carry "=value"; the comparisons
            // and messages below need the bare name.
            std::string_view name =
                is_option(arg, "--connections") ? "--connections" : "--max-pages";
            auto value = option_value(arg, name, argc, argv, i);
            const bool connections = name == "--connections";
            // 999999 is the largest number of six digits, so for --max-pages the size test below
            // already keeps to it; the comparison with limit matters for --connections.
            const int limit = connections ? max_requests_in_flight : 999999;
            // The order counts: first that there is a value, then that it is all digits, and only
            // then std::stoi, which throws on a text it cannot read. The lower bounds differ:
            // "--connections 0" is refused, while "--max-pages 0" passes and means no limit.
            if (!value || !is_whole_number(*value) || value->size() > 6 ||
                std::stoi(*value) < (connections ? 1 : 0) || std::stoi(*value) > limit) {
                error = std::string(name) +
                        (connections ? " wants a number from 1 to " + connections_limit()
                                     : std::string(" wants a whole number"));
                return false;
            }
            (connections ? options.connections : options.max_pages) = std::stoi(*value);
        } else if (is_option(arg, "--urls-out") || is_option(arg, "--export")) {
            std::string_view name = is_option(arg, "--urls-out") ? "--urls-out" : "--export";
            auto value = option_value(arg, name, argc, argv, i);
            if (!value || value->empty()) {
                error = std::string(name) + " wants a file name";
                return false;
            }
            // The URL list may have any non-empty name; the export's format follows from its
            // extension, so a name without a known one is refused before the crawl and not after
            // it.
            if (name == "--export" && !is_export_file_name(*value)) {
                error = "--export wants a .xls, .xlsx or .csv file";
                return false;
            }
            (name == "--urls-out" ? options.urls_out : options.export_file) = *value;
        } else if (is_option(arg, "--list")) {
            const std::optional<std::string> value = option_value(arg, "--list", argc, argv, i);
            // Only the name is checked here. The file is read in run_in_session, which prints its
            // own messages for an unreadable or empty list.
            if (!value || value->empty()) {
                error = "--list wants a file name";
                return false;
            }
            options.list_file = *value;
        } else if (arg == "--push") {
            options.push = true;
        } else if (arg == "--push-unknown") {
            options.push_unknown = true;
        } else if (is_option(arg, "--push-dry-run")) {
            const std::optional<std::string> value =
                option_value(arg, "--push-dry-run", argc, argv, i);
            // An empty name must not get through: later checks take an empty path as "option not
            // given", and the dry run would be dropped without a word.
            if (!value || value->empty()) {
                error = "--push-dry-run wants a file name";
                return false;
            }
            options.push_dry_run = *value;
        } else if (is_option(arg, "--changes") || is_option(arg, "--report")) {
            if (!parse_history_file(arg, argc, argv, i, options, error))
                return false;
        } else if (is_option(arg, "--bundle-out")) {
            const std::optional<std::string> value =
                option_value(arg, "--bundle-out", argc, argv, i);
            if (!value || value->empty()) {
                error = "--bundle-out wants a file name";
                return false;
            }
            options.bundle_out = *value;
        } else if (arg == "--merge") {
            // Takes every argument up to the next one that looks like an option: "--merge a b
            // --quiet" gives the files a and b. A URL written after the files would be read as one
            // more file.
            while (i + 1 < argc && !looks_like_option(argv[i + 1]))
                options.merge_files.emplace_back(argv[++i]);
            if (options.merge_files.empty()) {
                error = "--merge wants the bundle files";
                return false;
            }
        } else if (arg == "--dead-links-soft") {
            options.dead_links_soft = true;
        } else if (is_site_file_option(arg)) {
            if (!parse_site_file(arg, argc, argv, i, options, error))
                return false;
        } else {
            // The text must go on starting with "unknown": window_arguments_error tells by that
            // word an option nobody knows from one that only the headless runner takes.
            error = "unknown option " + std::string(arg);
            return false;
        }
    }
    // From here on the options are checked against each other. This has to follow the walk, as the
    // partner may come later: "--with-source --urls-out FILE" is a valid order. An empty path or
    // text stands for an option that was not given.
    if (options.with_source && options.urls_out.empty()) {
        error = "--with-source wants --urls-out";
        return false;
    }
    if (options.dead_links_soft && options.dead_links_file.empty()) {
        error = "--dead-links-soft wants --dead-links";
        return false;
    }
    if (!options.sitemap_base.empty() && options.sitemap_file.empty()) {
        error = "--sitemap-base wants --sitemap-out";
        return false;
    }
    if (options.quiet && options.verbose) {
        error = "--quiet and --verbose exclude each other";
        return false;
    }
    // run_in_session takes the first URL of the list as the start URL, so a URL given beside it
    // would be overwritten there.
    if (have_url && !options.list_file.empty()) {
        error = "--list and a URL exclude each other";
        return false;
    }
    // Although --merge takes the plain arguments after it, a URL can still be set: by one that
    // stands before --merge, or by one after a later option, as in "--merge a --quiet URL".
    if (!options.merge_files.empty() && (have_url || !options.list_file.empty())) {
        error = "--merge runs no crawl: it takes no URL or --list";
        return false;
    }
    // The watch check runs only when the push options fit. Both use the same error, so a push
    // message left in it would otherwise be at risk of being replaced.
    return push_options_fit(options, error) && check_watch(options, other_than_watch, error);
}

// Gives the message for the first argument that the window does not take, or an empty text. The
// loop goes on only past --screenshot and its file; any other argument returns in its own round,
// so later ones are not looked at.
std::string window_arguments_error(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--screenshot" && i + 1 < argc) {
            ++i;
            continue;
        }
        // A command line of two entries, the program name and this argument, lets the parser judge
        // the argument alone. What it fills in is thrown away; only the error counts.
        char* one[] = {argv[0], argv[i]};
        HeadlessOptions ignored;
        std::string error;
        // "--bogus" fails with "unknown option" and that text is passed on. "--export" fails too,
        // but for want of its value, and "--json" or a URL parses well: these are known to the
        // headless runner, so they get the message below.
        if (!parse_headless_options(2, one, ignored, error) && error.starts_with("unknown"))
            return error;
        return std::string(arg) + " works with --headless only";
    }
    return {};
}

// Two raw strings joined around connections_limit(), so the range printed for --connections is the
// one the parser enforces. The rest is kept by hand: a new option, or a changed exit status in
// headless.cpp, needs its lines here too. A raw string ends at the first closing parenthesis
// directly followed by a double quote, so the text must not contain that pair.
std::string headless_usage() {
    return R"(Usage: sitecrawler --headless [options] [--] URL
       sitecrawler --headless [options] --list FILE
       sitecrawler --crawl-only URL [--urls-out FILE [--with-source]]
       sitecrawler --watch [--once] [--quiet]

Crawls every same-site page reachable from URL (a domain or start URL; a bare
host gets "http://"), then analyses the URLs found as the options ask, without
a window. The data folder must hold data.mdb; the options start from set.ini
there (sections "选择框" and "编辑框", as the window saves them) and the flags
below check boxes on top of them. The data folder is the program folder of a
portable copy (any but an installed package); an installed package's is
$XDG_DATA_HOME/sitecrawler (~/.local/share/sitecrawler), made at the first
start with the shipped data.mdb. The URL defaults to the last input saved in
set.ini. The crawl settings (section "settings") are read from set.ini too.

Options:
  --index               check 选择框_查页面收录 (query the index status)
  --status              check 选择框_查页面状态 (query the HTTP status)
  --collect-unindexed   check 选择框_采集未收录文章 (also checks --index,
                        unchecks --collect-all)
  --collect-all         check 选择框_采集全部文章 (also checks --index,
                        unchecks --collect-unindexed)
  --originality         check 选择框_判断原创度 (estimate originality)
  --min-words N         set 编辑框_文章字数至少 to N
  --progress            check 选择框_开启进度显示 (log each URL analysed and
                        article written, and a progress line with the time
                        left every 10 rows)
  --verbose             as --progress, and log every found link too
  --no-index, --no-status, --no-collect, --no-originality, --no-progress
                        uncheck those boxes (after the flags above;
                        --no-index unchecks the collect boxes too)
  --fresh               start from all boxes unchecked, not from set.ini
  --export FILE         after the run, save the result list to FILE
                        (.xls, .xlsx or .csv by its extension; .xlsx and
                        .csv add 来源页, the page that first linked its URL,
                        and the page facts: 诊断, 最终URL, 响应毫秒, 规范链接,
                        入链数, 描述)
  --changes FILE        after the run, save what changed since the previous
                        finished run of the site to FILE (.xlsx or .csv):
                        URLs new and gone, newly indexed, no longer
                        indexed, snapshot dates and status codes changed
  --report FILE         after the run, write its report to FILE (.html, one
                        self-contained page with charts)
  --dead-links FILE     after the run, write every URL that answered 404 or
                        410 to FILE for the engine's dead-link tool: FILE.txt
                        one URL a line (UTF-8), FILE.xml as a sitemap; past
                        50,000 URLs or 10 MB the URLs go on in FILE-2.txt,
                        FILE-3.txt... (no file when there are none)
  --dead-links-soft     with --dead-links: the pages diagnosed 疑似软404 too
  --sitemap-out FILE    after the run, write the sitemap of the URLs that
                        answered 200 and were diagnosed indexable, canonical
                        ones only, with <lastmod> from their Last-Modified, to
                        FILE (.xml); past 50,000 URLs or 50 MB they go into
                        FILE-1.xml, FILE-2.xml... and FILE is their sitemap
                        index (no file when there are none)
  --sitemap-base URL    the address of the folder the sitemap files are put
                        in, for the index (default: the root of the site)
  --resume              continue the unfinished run of URL (after a close, a
                        crash or a power cut) with the options it was started
                        with; the flags above then change nothing
  --connections N       crawl with N requests in flight (1 to )" +
           connections_limit() + R"(; set.ini's
                        crawl_connections for this run)
  --max-pages N         fetch at most N pages (0: no limit; max_pages)
  --robots              obey the site's robots.txt (obey_robots_txt)
  --sitemaps            start with the pages of the site's sitemaps (use_sitemaps)
  --list FILE           check the URLs of FILE instead of a crawl: one http or
                        https URL a line (UTF-8 or GBK; blank lines and lines
                        starting with # skipped), each fetched once and
                        analysed, no link followed; the run's site is the first
                        URL's. Lines that are no URL and repeated URLs are
                        named on standard error and left out. --resume
                        continues an unfinished run of the same list
  --json                the result list as JSON lines on standard output: an
                        object a URL with every column, then {"summary":...}
  --bundle-out FILE     after the run, write it (its rows, their page facts and
                        its options) to FILE, one file another machine's
                        history can take with --merge
  --merge FILE...       run nothing: add the runs of these bundles to this
                        folder's history (a run it holds already is skipped;
                        each keeps the name of the machine that made it)
  --push                after the analysis, push the URLs that answer 200, can be
                        indexed (诊断) and were found not indexed to the engines
                        set in set.ini, section "push" (a line per batch; exit 1
                        when a batch failed); a URL taken in the last
                        repush_days days is not pushed again
  --push-unknown        with --push or --push-dry-run: also the URLs whose index
                        query failed or was not made
  --push-dry-run FILE   write the URLs that --push would send to FILE, one a
                        line (UTF-8), and send nothing
  --crawl-only          crawl only: no analysis and no result list
  --watch               run the sites of sites.ini in the data folder, each
                        when it is due (its every hours since its last
                        finished run, at its time of day), one at a time,
                        then wait for the next; an unfinished run of a site
                        is continued. The changes that matter go to
                        alert_webhook_url after each run. Ctrl-C ends it
  --once                with --watch: run the sites due now, then end (for
                        a timer)
  --urls-out FILE       write every fetched URL to FILE, one a line (UTF-8)
  --with-source         with --urls-out: each line is the URL, a tab and the
                        page that first linked it (empty for the start page)
  -q, --quiet           standard error gets only the messages: errors, warnings
                        and the summary
  -V, --version         print the version
  -h, --help            show this text
  --                    end of the options: the argument after it is the URL,
                        even when it starts with "-"

Output: the status and progress texts and the messages go to standard error,
each message (an error, a warning, the summary) starting with "sitecrawler: ";
the result list goes to standard output as tab-separated lines (titles first;
with --json as JSON lines), all UTF-8.

Ctrl-C acts as the stop button: the crawl ends after the page in hand and the
URLs found so far are analysed. A second Ctrl-C ends the run as soon as the
request in hand is done; a third ends the program at once.

Exit status: 0 when the run completed (and its push went, or the day's quota
ended it); 1 when a batch of --push failed, when sitecrawler or update runs on
this data folder already, data.mdb is missing or cannot be opened or written,
the start page gave no answer at all, the database stopped opening during the
run or a file (an article, the URL list, the export, the changes, the
report, the dead links, the sitemap or the bundle) could not be written, or
a bundle of --merge could not be added; 2 for a wrong command line (an
unknown option, an input that is no http or https address with a host, an
export name without .xls, .xlsx or .csv, a --dead-links name without .txt or
.xml, a --sitemap-out name without .xml, an output file whose folder is
missing or cannot be written, a --list file that cannot be read or lists no
URL, --push without a channel set up), an engine pattern of set.ini that does not compile (with --index) or
--resume without an unfinished run of URL; 3 when the run completed but queries
of the search engine stayed failed after their retries (a line after the
summary says how many, and when the engine answered none, its address); 130
when ended by Ctrl-C twice (the run is then unfinished: --resume continues it).
The run ends with a summary line on standard error: URLs, indexed, not indexed,
failed queries, articles written and the time taken.

When the search engine shows its verification page, the message is printed once
and the same query is retried after 1, 2, 4, ... minutes (at most 15) until it
is answered or Ctrl-C.
)";
}

} // namespace sitecrawler
