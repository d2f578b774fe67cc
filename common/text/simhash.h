#pragma once
// Fingerprints of a page's text for telling duplicates apart: an exact hash, and a 64-bit simhash
// whose bits differ little between texts that differ little. The simhash is taken over the
// text's shingles of three characters (GBK characters, ASCII white space left out), each weighted
// once, so that a changed word moves only the few shingles around it.
#include <cstdint>

#include "common/text/text.h"

// A 64-bit FNV-1a hash of the bytes of `text`, the same in every run and on every machine.
std::uint64_t text_hash(std::string_view text);

// A 64-bit hash of the bytes of `text` taken eight at a time, for a page's whole text: FNV-1a's
// multiply for every byte costs about 1 ns a byte, more than the page's reading. Also the same in
// every run and on every machine (a little-endian one).
std::uint64_t long_text_hash(std::string_view text);

// The simhash of `text`; 0 for a text without characters.
std::uint64_t text_simhash(std::string_view text);

// The number of bits in which two simhashes differ (0 to 64).
int simhash_distance(std::uint64_t a, std::uint64_t b);
