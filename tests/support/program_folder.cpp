/*
 * Copies the prebuilt empty database into the fresh temporary folder.
 */
#include "tests/support/program_folder.h"

#include "tests/support/test_database.h"

ProgramFolder::ProgramFolder() {
    std::filesystem::copy_file(empty_database_file(), database());
}
