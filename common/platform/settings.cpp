#include "common/platform/settings.h"

#include "common/platform/profile.h"
#include "common/text/charset.h"

namespace {
constexpr std::size_t max_count_digits = 6;

Text read_raw(const std::filesystem::path& ini, const SettingKey& name) {
    return profile_read(ini, utf8_to_gbk(name.section), utf8_to_gbk(name.key));
}

std::string wait_text(const WaitRange& range) {
    return std::to_string(range.low) + "-" + std::to_string(range.high);
}
} // namespace

Text read_setting(const std::filesystem::path& ini, const TextSetting& setting) {
    const Text missing = "\n"; // no value of a line holds a line break
    Text value = profile_read(ini, utf8_to_gbk(setting.name.section), utf8_to_gbk(setting.name.key),
                              missing);
    if (value == missing)
        return utf8_to_gbk(setting.fallback);
    if (setting.trim_spaces)
        value = trim_spaces(value);
    if (value.empty() && setting.empty_turns_off)
        return {};
    return value.empty() ? utf8_to_gbk(setting.fallback) : value;
}

WaitRange read_setting(const std::filesystem::path& ini, const WaitSetting& setting) {
    return parse_wait_range(read_raw(ini, setting.name)).value_or(setting.fallback);
}

int read_setting(const std::filesystem::path& ini, const CountSetting& setting) {
    const Text text = read_raw(ini, setting.name);
    if (text.empty() || text.size() > max_count_digits ||
        text.find_first_not_of("0123456789") != Text::npos)
        return setting.fallback;
    const int count = std::stoi(text);
    return count > 0 ? count : setting.fallback;
}

bool read_setting(const std::filesystem::path& ini, const FlagSetting& setting) {
    const Text text = trim_spaces(read_raw(ini, setting.name));
    if (text == "1")
        return true;
    if (text == "0")
        return false;
    return setting.fallback;
}

bool write_setting(const std::filesystem::path& ini, const SettingKey& name, const Text& value) {
    return profile_write(ini, utf8_to_gbk(name.section), utf8_to_gbk(name.key), value);
}

SettingDescription describe(const TextSetting& setting) {
    return {std::string(setting.name.section), std::string(setting.name.key),
            std::string(setting.fallback)};
}

SettingDescription describe(const WaitSetting& setting) {
    return {std::string(setting.name.section), std::string(setting.name.key),
            wait_text(setting.fallback)};
}

SettingDescription describe(const CountSetting& setting) {
    return {std::string(setting.name.section), std::string(setting.name.key),
            std::to_string(setting.fallback)};
}

SettingDescription describe(const FlagSetting& setting) {
    return {std::string(setting.name.section), std::string(setting.name.key),
            setting.fallback ? "1" : "0"};
}

Text read_control_value(const std::filesystem::path& ini, const Text& section,
                        const Text& control) {
    return profile_read(ini, section, control);
}

bool write_control_value(const std::filesystem::path& ini, const Text& section, const Text& control,
                         const Text& value) {
    return profile_write(ini, section, control, value);
}
