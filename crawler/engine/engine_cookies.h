#pragma once
// The engine's session between runs: its cookies in engine-cookies.txt of the data folder, in the
// cookie-file format libcurl reads and writes, held by a jar of their own while the run goes, so
// that they go with engine requests only and the crawled sites' cookies never go to the engine.
// The file is a session: written by this program alone, readable by the user alone. Deleting it
// starts a new session.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "common/net/cookie_jar.h"

namespace sitecrawler {

inline constexpr const char* engine_cookies_file_name = "engine-cookies.txt";

// A cookie file larger than this, or holding more cookies, is no session of ours.
inline constexpr std::size_t max_cookie_file_bytes = 256 * 1024;
inline constexpr std::size_t max_kept_cookies = 1000;

// What a cookie file holds: its cookie lines, or why the whole file is ignored (UTF-8). A missing
// file holds nothing and no problem.
struct CookieFileReading {
    std::vector<std::string> lines;
    std::optional<std::string> problem;
};
CookieFileReading read_cookie_file(const std::filesystem::path& file);
// The cookie-file text of `lines`, one a line after the format's heading.
std::string cookie_file_text(const std::vector<std::string>& lines);

class EngineCookies {
public:
    // `file` empty: the run's cookies are kept in the jar only.
    explicit EngineCookies(std::filesystem::path file) : file_(std::move(file)) {}

    // The file read into the jar; why it was ignored, when it was.
    std::optional<std::string> load();
    // The jar written to the file when it changed since the last load or save; false when the
    // file could not be written.
    bool save();
    CookieJar& jar() { return jar_; }
    const std::filesystem::path& file() const { return file_; }

private:
    std::filesystem::path file_;
    CookieJar jar_;
    std::vector<std::string> saved_;
};

} // namespace sitecrawler
