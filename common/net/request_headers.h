#pragma once
// The request side of a page fetch: the user agent and the header block built from the caller's
// extra header lines, and the lines as libcurl is given them.
#include <string>
#include <vector>

#include "common/text/text.h"

inline constexpr std::string_view default_user_agent =
    "Mozilla/4.0 (compatible; MSIE 9.0; Windows NT 6.1; 125LA; .NET CLR 2.0.50727; .NET CLR "
    "3.0.04506.648; .NET CLR 3.5.21022)";

// The value of the caller's "User-Agent:" line (case ignored), trimmed; else the default above.
Text user_agent_for(const Text& extra_headers);

// The extra headers with the missing defaults appended in order: Referer (the URL itself),
// Accept, Accept-Language, Content-Type; then the Cookie line when `cookies` is not empty.
Text build_header_block(const Text& extra_headers, const Text& url, const Text& cookies);

// The lines libcurl sends after its Host line: "User-Agent: <agent>" unless the block has its
// own, then every line of the block in order. A line with no value is sent as it is; lines that
// libcurl would add on its own ("Expect:") are suppressed.
std::vector<std::string> request_lines(const Text& agent, const Text& header_block);

// The text with every CR and LF left out, for a value that libcurl puts in a line of its own.
Text single_line(std::string_view text);
