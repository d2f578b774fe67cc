#pragma once
// The values of a page's href attributes as the pattern `href *= *['"](.*?)["']` finds them in
// its GBK text (case-sensitive, matched by characters, `.` stopping at a line feed), read in one
// pass over the bytes: no copy of the page, no conversion, no allocation.
#include <cstddef>
#include <string_view>

// Gives the values one by one, in the page's order; each is a view into the scanned text.
class HrefScan {
public:
    explicit HrefScan(std::string_view gbk) : text_(gbk) {}
    // The next value; false at the end of the text.
    bool next(std::string_view& value);

private:
    // Whether the byte at `at` (at or after `boundary_`) starts a character.
    bool starts_character(std::size_t at);

    std::string_view text_;
    std::size_t from_ = 0;     // where the search goes on
    std::size_t boundary_ = 0; // a byte known to start a character, at or before from_
};
