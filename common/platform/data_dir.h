#pragma once
// Where the data lives: data.mdb, set.ini, articles/ and the exports' default folder.
//
// A program folder that can be written, holds data.mdb and carries no installed-copy mark is
// portable: the data lives beside the programs. Otherwise (a copy installed by a package) it
// lives in $XDG_DATA_HOME/sitecrawler, by default ~/.local/share/sitecrawler.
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

// Writable, holding data.mdb and no installed copy.
bool is_portable_folder(const std::filesystem::path& program_dir);

// The data folder of a program in `program_dir`, nothing made. A relative XDG_DATA_HOME is
// ignored, as the base-directory rules ask; without HOME either it is the program folder.
std::filesystem::path data_directory_for(const std::filesystem::path& program_dir,
                                         const DataEnvironment& environment);

// data_directory_for, made when missing, with a copy of the program folder's data.mdb when it
// holds none (a failed copy leaves data.mdb missing, which start-up reports).
std::filesystem::path prepare_data_directory(const std::filesystem::path& program_dir,
                                             const DataEnvironment& environment);

// prepare_data_directory for the running program and its environment.
std::filesystem::path data_directory();
