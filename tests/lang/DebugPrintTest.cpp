// lang::debugPrint: printf rendering, the 1999-character cut and the sink
// that tests capture.
#include <gtest/gtest.h>

#include <lang/debugPrint.h>

#include "support/DebugCapture.h"

#include <string>

// Output goes only to the capture, which records each call separately. An empty result still
// counts as a call, and no newline is appended.
TEST(DebugPrint, RendersPrintfStyleWithoutAddingAnything)
{
    DebugCapture capture;
    lang::debugPrint("Unlocking achievement %s %s\n", "id7", "Well done");
    lang::debugPrint("%d%%", 50);
    lang::debugPrint("%s", "");
    EXPECT_EQ("Unlocking achievement id7 Well done\n50%", capture.text());
    EXPECT_EQ(3, capture.calls());
}

TEST(DebugPrint, LongOutputIsCutTo1999Characters)
{
    // The lengths sit around the cut: 1998 passes whole, while 1999, 2000 and 10000 all end up as
    // exactly 1999 characters.
    const int lengths[] = {1998, 1999, 2000, 10000};
    for (int n : lengths)
    {
        DebugCapture capture;
        const std::string text(static_cast<size_t>(n), 'q');
        lang::debugPrint("%s", text.c_str());
        EXPECT_EQ(std::string(static_cast<size_t>(n < 1999 ? n : 1999), 'q'), capture.text()) << n;
    }
}

TEST(DebugPrint, ResettingTheSinkRestoresStandardError)
{
    {
        DebugCapture capture;
        lang::debugPrint("captured\n");
        EXPECT_EQ("captured\n", capture.text());
    }
    // Once the capture's scope has ended, output goes to standard error again, read here with
    // gtest's internal stderr capture.
    testing::internal::CaptureStderr();
    lang::debugPrint("to stderr %d\n", 1);
    EXPECT_EQ("to stderr 1\n", testing::internal::GetCapturedStderr());
}
