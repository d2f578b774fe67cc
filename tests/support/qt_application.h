#pragma once
// The application object every widget test needs, made once before the first test of the
// program that includes this and destroyed after the last; and a bounded wait on its events.
#include <QApplication>
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

class QtApplication : public ::testing::Environment {
public:
    void SetUp() override { app_ = std::make_unique<QApplication>(argc_, argv_); }
    void TearDown() override { app_.reset(); }

private:
    int argc_ = 1;
    char name_[5] = "test";
    char* argv_[2] = {name_, nullptr};
    std::unique_ptr<QApplication> app_;
};

[[maybe_unused]] inline ::testing::Environment* const qt_application =
    ::testing::AddGlobalTestEnvironment(new QtApplication);

// Runs the window thread's events until `done` holds or 10 s have passed.
template <typename Condition> bool wait_for(Condition done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done() && std::chrono::steady_clock::now() < deadline) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return done();
}
