#pragma once
// The text model: a Text is a GBK (code page 936) byte string without NUL; lengths, limits and
// positions are in those bytes. Bytes are any bytes (HTTP bodies, file contents).
#include <string>
#include <string_view>
#include <vector>

using Text = std::string;
using Bytes = std::string;
using TextList = std::vector<Text>;

// The text after the first `left`, up to the first `right` after it; empty when either is missing.
Text text_between(std::string_view text, std::string_view left, std::string_view right);

// Spaces, tabs and line breaks cut from both ends.
Text trim_spaces(std::string_view text);

// ASCII letters lowered; both bytes of a double-byte character are left alone.
Text to_lower_ascii(std::string_view text);
// Whether `text` begins with `start` (lower-case ASCII), the case of its ASCII letters ignored.
bool starts_without_case(std::string_view text, std::string_view start);

// Byte search, optionally ignoring the case of ASCII letters.
bool contains(std::string_view text, std::string_view part);
std::size_t find_ignore_case(std::string_view text, std::string_view part, std::size_t from = 0);
bool contains_ignore_case(std::string_view text, std::string_view part);

// Every occurrence of `from` (not empty) replaced by `to`, searched left to right.
Text replace_all(std::string_view text, std::string_view from, std::string_view to);

// `byte` appended as a URL escape: "%" and two upper-case hex digits.
void append_percent_escape(Text& out, unsigned char byte);

// The words of a GBK text as an article's are counted: half its byte length, a whole number
// (299.5 is 299).
long long whole_words(std::string_view gbk);
