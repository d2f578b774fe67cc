#pragma once
// The journal of a replacement, ".update-journal" in the program folder. It is written before the
// first file moves and names every file of the plan: "old" when the folder's copy is kept in the
// backup and the new one renamed over it, "new" when the new file has no old one. Each move is a
// rename, so where each file lies (backup, staging, target) says how far the plan got; the mark
// `committed` says every new file is in. Written durably (temporary file, fsync, rename, fsync of
// the folder), so that a kill or a power cut leaves either the old journal or the new one.
#include <filesystem>
#include <vector>

namespace updater {

struct JournalEntry {
    std::filesystem::path relative; // inside the program folder
    bool had_old = false;           // an old file is there: it goes to the backup
};

struct Journal {
    bool committed = false;
    std::vector<JournalEntry> entries;
};

enum class JournalState { missing, present, unreadable };

struct JournalRead {
    JournalState state = JournalState::missing;
    Journal journal; // when present
};

bool write_journal(const std::filesystem::path& program_dir, const Journal& journal);
JournalRead read_journal(const std::filesystem::path& program_dir);
// Removes the journal and makes the removal durable. False when it is still there.
bool remove_journal(const std::filesystem::path& program_dir);
// Removes what a kill in the middle of write_journal left (the journal's temporary file): it is
// never the journal, which is either the old one or the new one.
void remove_journal_temporary(const std::filesystem::path& program_dir);

} // namespace updater
