/*
 * Checks that both message box calls, with no window, write title and text to stderr as one line,
 * newlines turned into spaces.
 */
#include <gtest/gtest.h>

#include "engine/platform/MessageBox.h"

namespace {

TEST(MessageBox, WithoutAWindowItLogsOneLineAndReturns) {
    for (auto show : {&engine::MessageBox, &engine::MessageBoxNonBlocking}) {
        testing::internal::CaptureStderr();
        show("No network.\nTry again later.", "Download");
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "MessageBox: Download: No network. Try again later.\n");
    }
}

}  // namespace
