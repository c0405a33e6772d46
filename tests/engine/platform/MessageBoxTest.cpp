#include <gtest/gtest.h>

#include "engine/platform/MessageBox.h"

namespace {

TEST(MessageBox, WithoutAWindowItLogsOneLineAndReturns) {
    testing::internal::CaptureStderr();
    engine::MessageBox("No network.\nTry again later.", "Download");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "MessageBox: Download: No network. Try again later.\n");
}

}  // namespace
