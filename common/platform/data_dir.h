#pragma once
// Where the data lives: data.mdb, set.ini, articles/ and the exports' default folder.
//
// A copy installed by a package carries the installed-copy mark: its data lives in
// $XDG_DATA_HOME/sitecrawler, by default ~/.local/share/sitecrawler. Every other program folder
// is portable and keeps its data beside the programs, whatever it holds: a portable folder
// without data.mdb is refused at start, never sent to another folder's database.
#include <filesystem>
#include <string>

// The file the install rules put in the program folder of an installed copy. It decides the
// mode even for root, who may write anywhere.
inline constexpr const char* installed_copy_mark = "installed-copy";

// The environment values the data folder is taken from (empty when unset).
struct DataEnvironment {
    std::string xdg_data_home;
    std::string home;
};

DataEnvironment data_environment();

// The program folder carries installed_copy_mark.
bool is_installed_copy(const std::filesystem::path& program_dir);

// The folder holds data.mdb as a file (a folder or nothing at its name is no database).
bool has_database_file(const std::filesystem::path& data_dir);

// The data folder of a program in `program_dir`, nothing made: the program folder unless it is
// an installed copy. A relative XDG_DATA_HOME is ignored, as the base-directory rules ask;
// without HOME either it is the program folder.
std::filesystem::path data_directory_for(const std::filesystem::path& program_dir,
                                         const DataEnvironment& environment);

// data_directory_for; an installed copy's is made when missing, with a copy of the program
// folder's data.mdb when it holds none (a failed copy leaves data.mdb missing, which start-up
// reports). Nothing is made for a portable folder.
std::filesystem::path prepare_data_directory(const std::filesystem::path& program_dir,
                                             const DataEnvironment& environment);

// prepare_data_directory for the running program and its environment.
std::filesystem::path data_directory();
