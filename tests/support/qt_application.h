#pragma once
// The application object every widget test needs, made once before the first test of the
// program that includes this and destroyed after the last.
#include <QApplication>
#include <gtest/gtest.h>

#include <memory>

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
