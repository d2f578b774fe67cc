#pragma once
// Internal to common/text: the replacement template of a regular-expression replace ("$1", "$&").
#include <span>

#include "common/text/text.h"

// One match as GBK byte offsets: begin/end pairs of the whole match and of every group; -1 for a
// group that took no part.
using MatchOffsets = std::span<const long>;

// Appends `replacement` for one match of `subject` to `out`: "$1".."$99" the groups, "$&" the
// match, "$`" the text before it, "$'" the text after it, "$$" a dollar sign. Any other "$"
// stays as it is, as does a reference to a group the pattern lacks.
void append_replacement(std::string_view subject, MatchOffsets match, std::string_view replacement,
                        Text& out);
