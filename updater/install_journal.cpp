/*
 * Writes the plan of a replacement as lines of text and reads it back strictly, so that a journal
 * cut short or malformed is reported as unreadable instead of being followed in part. journal_text
 * and parse_journal must agree on the format, and parse_entry undoes the escaping of each name.
 * The journal is rewritten whole through a temporary file, which both removal functions also clear
 * away.
 */
#include "updater/install_journal.h"

#include <cctype>
#include <cstdio>
#include <sstream>
#include <system_error>

#include "common/platform/atomic_file.h"
#include "common/platform/file_handle.h"
#include "common/platform/file_system.h"
#include "updater/archive_extract.h"

namespace updater {

namespace {
namespace fs = std::filesystem;

const char journal_name[] = ".update-journal";
const char header[] = "update journal 1";
constexpr std::size_t max_journal_size = 64 << 20; // 10,000 entries of long paths fit many times

// Control characters, '%' and DEL as %XX, so that any file name is one line.
std::string escape(const std::string& name) {
    std::string escaped;
    for (unsigned char c : name) {
        // '%' is escaped as well, or a file really named "a%41" would come back as "aA"; it is
        // written "a%2541".
        if (c < 0x20 || c == '%' || c == 0x7F) {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", c);
            escaped += hex;
        } else {
            escaped += static_cast<char>(c);
        }
    }
    return escaped;
}

bool unescape(const std::string& escaped, std::string& name) {
    name.clear();
    for (std::size_t i = 0; i < escaped.size(); ++i) {
        if (escaped[i] != '%') {
            name += escaped[i];
            continue;
        }
        // Both digits must be there before stoi sees them: in "a%4" the '%' is at 1, and 1 + 2
        // reaches the size 3, so the name is refused.
        if (i + 2 >= escaped.size() || !std::isxdigit(static_cast<unsigned char>(escaped[i + 1])) ||
            !std::isxdigit(static_cast<unsigned char>(escaped[i + 2])))
            return false;
        name += static_cast<char>(std::stoi(escaped.substr(i + 1, 2), nullptr, 16));
        i += 2;
    }
    return true;
}

// A plan that replaces a.txt and adds b.txt gives the lines "update journal 1", "replacing", "old
// a.txt", "new b.txt" and "end".
std::string journal_text(const Journal& journal) {
    std::string text = std::string(header) + "\n";
    text += journal.committed ? "committed\n" : "replacing\n";
    for (const JournalEntry& entry : journal.entries)
        text += (entry.had_old ? "old " : "new ") + escape(entry.relative.string()) + "\n";
    return text + "end\n";
}

// One "old NAME" or "new NAME" line; the name must stay inside the folder.
bool parse_entry(const std::string& line, JournalEntry& entry) {
    const bool old_line = line.rfind("old ", 0) == 0;
    if (!old_line && line.rfind("new ", 0) != 0)
        return false;
    std::string name;
    if (!unescape(line.substr(4), name))
        return false;
    const auto relative = safe_entry_path(name);
    // A name that comes back changed is refused too: the moves must hit exactly the file that was
    // journalled.
    if (!relative || relative->string() != name)
        return false;
    entry = {*relative, old_line};
    return true;
}

bool parse_journal(const std::string& text, Journal& journal) {
    std::istringstream in(text);
    std::string line;
    if (!std::getline(in, line) || line != header || !std::getline(in, line) ||
        (line != "committed" && line != "replacing"))
        return false;
    journal.committed = line == "committed";
    while (std::getline(in, line)) {
        if (line == "end")
            return !std::getline(in, line); // nothing after the end
        JournalEntry entry;
        if (!parse_entry(line, entry))
            return false;
        journal.entries.push_back(std::move(entry));
    }
    return false; // cut off before its end
}

} // namespace

// Any result but done counts as failure, even if the new journal already has its name, so
// Replacement::run rereads the journal after a failed commit.
bool write_journal(const fs::path& program_dir, const Journal& journal) {
    // One updater writes it: a ".new" left by a kill is taken over, not left beside it.
    return replace_file_contents(program_dir / journal_name, journal_text(journal),
                                 {.mode = 0644, .fixed_temporary_name = true}) == ReplaceStep::done;
}

JournalRead read_journal(const fs::path& program_dir) {
    const fs::path path = program_dir / journal_name;
    JournalRead read;
    std::error_code ignored;
    if (!fs::exists(fs::symlink_status(path, ignored)))
        return read;
    // From here each early return means unreadable, on which recovery touches nothing; reported as
    // missing, the staging folder would be deleted.
    read.state = JournalState::unreadable;
    const FileHandle file = open_for_reading(path);
    const auto status = file.valid() ? file.status() : std::nullopt;
    if (!status || !status->regular || status->size > static_cast<std::int64_t>(max_journal_size))
        return read;
    const auto text = file.read_to_end(max_journal_size);
    if (!text || !parse_journal(*text, read.journal))
        return read;
    read.state = JournalState::present;
    return read;
}

void remove_journal_temporary(const fs::path& program_dir) {
    std::error_code ignored;
    const fs::path temporary = fixed_temporary_path(program_dir / journal_name);
    if (!fs::is_directory(fs::symlink_status(temporary, ignored)))
        fs::remove(temporary, ignored);
}

bool remove_journal(const fs::path& program_dir) {
    remove_journal_temporary(program_dir);
    std::error_code failed;
    fs::remove(program_dir / journal_name, failed);
    // fs::remove does not count an absent file as an error, so removing the journal twice is
    // harmless.
    return !failed && sync_folder(program_dir);
}

} // namespace updater
