// Which display a window program would open, as Qt chooses its platform.
#include "common/platform/display_environment.h"

#include <gtest/gtest.h>

namespace {

TEST(DisplayEnvironment, NamesTheDisplayOfEachPlatformQtWouldTry) {
    struct Case {
        DisplayEnvironment environment; // platform list, DISPLAY, WAYLAND_DISPLAY, session type
        bool named;
        const char* message;
    };
    for (const Case& c : {
             Case{{"", "", "", ""}, false, "无法打开显示 DISPLAY（未设置）"},
             Case{{"", ":0", "", ""}, true, "无法打开显示 DISPLAY=:0"},
             Case{{"", "", "wayland-1", ""},
                  true,
                  "无法打开显示 WAYLAND_DISPLAY=wayland-1、DISPLAY（未设置）"},
             Case{{"", "", "", "wayland"},
                  false,
                  "无法打开显示 WAYLAND_DISPLAY（未设置）、DISPLAY（未设置）"},
             Case{{"xcb", "", "wayland-1", ""}, false, "无法打开显示 DISPLAY（未设置）"},
             Case{{"xcb:nograb", ":1", "", ""}, true, "无法打开显示 DISPLAY=:1"},
             Case{{"wayland;xcb", ":1", "", ""},
                  true,
                  "无法打开显示 WAYLAND_DISPLAY（未设置）、DISPLAY=:1"},
             Case{{"wayland-egl;wayland", "", "", ""},
                  false,
                  "无法打开显示 WAYLAND_DISPLAY（未设置）"},
             Case{{"offscreen", "", "", ""}, true, "无法打开显示 QT_QPA_PLATFORM=offscreen"},
             Case{{"vnc:size=800x600", "", "", ""},
                  true,
                  "无法打开显示 QT_QPA_PLATFORM=vnc:size=800x600"},
         }) {
        SCOPED_TRACE(c.environment.qpa_platform + "|" + c.environment.display + "|" +
                     c.environment.wayland_display + "|" + c.environment.session_type);
        EXPECT_EQ(display_named(c.environment), c.named);
        EXPECT_EQ(display_failure_message(c.environment), c.message);
    }
}

} // namespace
