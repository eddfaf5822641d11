#pragma once
// Fixtures of the tray program's unit tests: the fakes in place for each test, and the real
// functions back after it, so no test sees another's script or globals.
#include <gtest/gtest.h>

#include "fake_tray_api.h"

namespace fake_tray {

class Test : public ::testing::Test {
protected:
    void SetUp() override { Install(); }
    void TearDown() override { Uninstall(); }
};

// For code that runs only once the program's start has made its window.
class StartedTest : public Test {
protected:
    void SetUp() override { InstallStarted(); }
};

}  // namespace fake_tray
