// A test fixture with a fresh headless console and a recording tone generator.
#pragma once

#include <gtest/gtest.h>

#include "headless_backend.hpp"

namespace morvex::testing {

class ConsoleTest : public ::testing::Test {
  protected:
    void SetUp() override { attach_console(keys, tones); }

    HeadlessBackend keys;
    RecordingTone tones;
};

} // namespace morvex::testing
