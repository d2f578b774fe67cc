#pragma once
// Which display the window's platform would open, read before the application object is made:
// Qt ends a program whose platform cannot open its display with an abort (a core file and status
// 134), where the user is owed the display's name and status 1.
#include <string>

// The environment values Qt chooses its platform by (empty when unset).
struct DisplayEnvironment {
    std::string qpa_platform;    // QT_QPA_PLATFORM: a ";" list of platforms, each "name[:options]"
    std::string display;         // DISPLAY, for xcb
    std::string wayland_display; // WAYLAND_DISPLAY, for wayland
    std::string session_type;    // XDG_SESSION_TYPE: "wayland" has Qt try wayland first
};

DisplayEnvironment display_environment();

// False when every platform Qt would try needs a display and none of them is named. A platform
// that needs none known here (offscreen, vnc) counts as one that can start.
bool display_named(const DisplayEnvironment& environment);

// "无法打开显示 " + the variable of each platform Qt would try with its value, or "（未设置）":
// DISPLAY for xcb, WAYLAND_DISPLAY for wayland, QT_QPA_PLATFORM for any other (UTF-8).
std::string display_failure_message(const DisplayEnvironment& environment);
