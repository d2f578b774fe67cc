#pragma once
// The headless command line of a test, read as the program reads its argv.
#include <string>
#include <vector>

#include "crawler/app/headless_options.h"

namespace sitecrawler {

// `args` without the program name.
inline bool parse(std::vector<std::string> args, HeadlessOptions& options, std::string& error) {
    args.insert(args.begin(), "sitecrawler");
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    return parse_headless_options(static_cast<int>(argv.size()), argv.data(), options, error);
}

} // namespace sitecrawler
