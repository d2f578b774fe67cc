#include "common/qt/window_application.h"

#include <cstdio>
#include <cstdlib>

#include <QApplication>

#include "common/platform/display_environment.h"

namespace {
const char* starting_program = "";
QtMessageHandler handler_before_start = nullptr;

void say_no_display(const char* program) {
    std::fprintf(stderr, "%s: %s\n", program,
                 display_failure_message(display_environment()).c_str());
    std::fflush(stderr);
}

// Qt's fatal message while the application object is made is that no platform could start: it
// would abort the program next.
void on_start_message(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type == QtFatalMsg) {
        say_no_display(starting_program);
        std::_Exit(1);
    }
    if (handler_before_start)
        handler_before_start(type, context, text);
}
} // namespace

std::unique_ptr<QApplication> make_window_application(int& argc, char** argv, const char* program) {
    if (!display_named(display_environment())) {
        say_no_display(program);
        return nullptr;
    }
    starting_program = program;
    handler_before_start = qInstallMessageHandler(on_start_message);
    auto application = std::make_unique<QApplication>(argc, argv);
    qInstallMessageHandler(handler_before_start);
    return application;
}
