// The profile reader and writer. Input: the contents of set.ini.
#include <array>

#include "common/platform/profile.h"
#include "common/text/charset.h"
#include "fuzz/fuzz_support.h"
#include "tests/support/temp_folder.h"

namespace {
struct Key {
    const char* section; // UTF-8
    const char* key;
};

// Keys the programs read, and the one the check writes.
constexpr std::array<Key, 6> keys_read = {{{"settings", "update_info_url"},
                                           {"settings", "index_wait_ms"},
                                           {"选择框", "选择框_开启进度显示"},
                                           {"编辑框", "编辑框_文章字数至少"},
                                           {"update", "sha256"},
                                           {"", "x"}}};
constexpr Key key_written = {"settings", "index_wait_ms"};

// One folder per process, so that parallel fuzzing jobs do not meet; removed at exit.
const TempFolder& folder() {
    static const TempFolder folder;
    return folder;
}

Text read_key(const std::filesystem::path& ini, const Key& key) {
    return profile_read(ini, utf8_to_gbk(key.section), utf8_to_gbk(key.key), "<none>");
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    folder();
    utf8_to_gbk("a");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::filesystem::path ini = folder().path() / "set.ini";
    write_file(ini, input_text(data, size));
    std::array<Text, keys_read.size()> before;
    for (std::size_t i = 0; i < keys_read.size(); ++i)
        before[i] = read_key(ini, keys_read[i]);

    // A write changes its key and keeps every other one.
    if (!profile_write(ini, key_written.section, key_written.key, "0-0"))
        return 0;
    require(read_key(ini, key_written) == "0-0");
    for (std::size_t i = 0; i < keys_read.size(); ++i)
        if (std::string_view(keys_read[i].key) != key_written.key)
            require(read_key(ini, keys_read[i]) == before[i]);
    return 0;
}
