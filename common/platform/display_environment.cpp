/*
 * Predicts from environment values alone whether Qt could find a display, and words the failure if
 * not. Both public checks walk the list from tried_platforms() and map each platform to its
 * variable through display_variable(), so the verdict and the message rest on the same platforms.
 * No display is opened here: a variable that is set counts, even if nothing answers at its value.
 */
#include "common/platform/display_environment.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {
std::string environment_value(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// The platforms in the order Qt tries them: QT_QPA_PLATFORM's when set, else wayland in a
// Wayland session, then xcb, the default of the Qt builds for Linux desktops.
std::vector<std::string> tried_platforms(const DisplayEnvironment& environment) {
    std::vector<std::string> platforms;
    if (!environment.qpa_platform.empty()) {
        std::string::size_type start = 0;
        // The bound includes the size itself, and a missing separator makes `end` the size, so the
        // last entry is read before `start` passes the end. For "vnc:a;xcb", `end` is 5 and then
        // 9, giving "vnc" and "xcb", and `start` becomes 10. Empty entries, as from ";;", are
        // skipped.
        while (start <= environment.qpa_platform.size()) {
            const auto end = std::min(environment.qpa_platform.find(';', start),
                                      environment.qpa_platform.size());
            const std::string entry = environment.qpa_platform.substr(start, end - start);
            if (!entry.empty())
                platforms.push_back(entry.substr(0, entry.find(':')));
            start = end + 1;
        }
        return platforms;
    }
    if (!environment.wayland_display.empty() || environment.session_type == "wayland")
        platforms.emplace_back("wayland");
    platforms.emplace_back("xcb");
    return platforms;
}

struct DisplayVariable {
    const char* name;
    std::string value;
    bool names_display; // false: a platform whose display is not known here
};

DisplayVariable display_variable(const std::string& platform,
                                 const DisplayEnvironment& environment) {
    if (platform == "xcb")
        return {"DISPLAY", environment.display, true};
    // The prefix match also takes variants such as "wayland-egl".
    if (platform.starts_with("wayland"))
        return {"WAYLAND_DISPLAY", environment.wayland_display, true};
    return {"QT_QPA_PLATFORM", environment.qpa_platform, false};
}
} // namespace

DisplayEnvironment display_environment() {
    return {environment_value("QT_QPA_PLATFORM"), environment_value("DISPLAY"),
            environment_value("WAYLAND_DISPLAY"), environment_value("XDG_SESSION_TYPE")};
}

bool display_named(const DisplayEnvironment& environment) {
    const std::vector<std::string> platforms = tried_platforms(environment);
    // A list of separators only, such as ";", yields no platforms; any_of would be false for it,
    // so it is accepted explicitly.
    return platforms.empty() ||
           std::any_of(platforms.begin(), platforms.end(), [&environment](const auto& platform) {
               const DisplayVariable variable = display_variable(platform, environment);
               return !variable.names_display || !variable.value.empty();
           });
}

std::string display_failure_message(const DisplayEnvironment& environment) {
    std::vector<std::string> named;
    for (const std::string& platform : tried_platforms(environment)) {
        const DisplayVariable variable = display_variable(platform, environment);
        const std::string text = std::string(variable.name) +
                                 (variable.value.empty() ? "（未设置）" : "=" + variable.value);
        // Platforms that share a variable give the same text, so "wayland;wayland-egl" names
        // WAYLAND_DISPLAY once.
        if (std::find(named.begin(), named.end(), text) == named.end())
            named.push_back(text);
    }
    std::string message = "无法打开显示";
    // With nothing set in a Wayland session the result is "无法打开显示
    // WAYLAND_DISPLAY（未设置）、DISPLAY（未设置）".
    for (std::size_t i = 0; i < named.size(); ++i)
        message += (i == 0 ? " " : "、") + named[i];
    return message;
}
