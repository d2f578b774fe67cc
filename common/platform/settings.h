#pragma once
// The keys of set.ini as each program declares them: section, key and what a missing or
// malformed value reads as. Readers get typed values from here; only this module (and the
// profile module below it) touches the file. Section and key names are UTF-8 in the declarations
// and GBK in the file's interface, as profile.h takes them.
#include <filesystem>
#include <string>
#include <string_view>

#include "common/platform/wait.h"
#include "common/text/text.h"

// The settings file of both programs: set.ini in the program folder.
inline std::filesystem::path settings_file(const std::filesystem::path& program_dir) {
    return program_dir / "set.ini";
}

struct SettingKey {
    std::string_view section; // UTF-8
    std::string_view key;     // UTF-8
};

// A text value. An empty value (missing key included) reads as `fallback` (UTF-8); with
// `trim_spaces`, a value of spaces only counts as empty and the value read is trimmed. With
// `empty_turns_off`, a key written with an empty value reads as empty (what turns its feature
// off) and only a missing key reads as `fallback`.
struct TextSetting {
    SettingKey name;
    std::string_view fallback;
    bool trim_spaces = false;
    bool empty_turns_off = false;
};

// A wait "a-b" (parse_wait_range); anything else reads as `fallback`.
struct WaitSetting {
    SettingKey name;
    WaitRange fallback;
};

// A positive whole number of at most six digits; anything else reads as `fallback`.
struct CountSetting {
    SettingKey name;
    int fallback;
};

// On or off: "1" or "0" in the file; anything else reads as `fallback`.
struct FlagSetting {
    SettingKey name;
    bool fallback;
};

Text read_setting(const std::filesystem::path& ini, const TextSetting& setting);
WaitRange read_setting(const std::filesystem::path& ini, const WaitSetting& setting);
int read_setting(const std::filesystem::path& ini, const CountSetting& setting);
bool read_setting(const std::filesystem::path& ini, const FlagSetting& setting);

// Writes one declared key (its other keys and comments stay). False when it cannot be written.
bool write_setting(const std::filesystem::path& ini, const SettingKey& name, const Text& value);

// A declaration as the documentation states it: the default as written in set.ini (UTF-8),
// empty when the default is no value of its own (none, or worked out by the reader).
struct SettingDescription {
    std::string section;
    std::string key;
    std::string default_text;
};
SettingDescription describe(const TextSetting& setting);
SettingDescription describe(const WaitSetting& setting);
SettingDescription describe(const CountSetting& setting);
SettingDescription describe(const FlagSetting& setting);

// Window state: one key per control (its name, GBK) in the section of its kind, as the window
// saves it. A missing key reads as empty.
Text read_control_value(const std::filesystem::path& ini, const Text& section, const Text& control);
bool write_control_value(const std::filesystem::path& ini, const Text& section, const Text& control,
                         const Text& value);
