// The arithmetic of the audio offset calibration: the median distance of the taps from the clicks.
#include <gtest/gtest.h>

#include "data/Calibration.h"

TEST(AudioCalibration, TheMedianOffsetOfTapsComesBackWithinTwoMilliseconds) {
    for (double offset : {-0.080, 0.0, 0.045}) {
        Calibration calibration(1.0, 0.6);
        for (int k = 0; k < 16; ++k) {
            // A human's taps wobble by a few milliseconds around their own lateness; one tap is a stray.
            double wobble = ((k * 7) % 5 - 2) * 0.0015;
            double stray = k == 9 ? 0.21 : 0.0;
            EXPECT_TRUE(calibration.addTap(1.0 + k * 0.6 + offset + wobble + stray));
        }
        EXPECT_EQ(calibration.tapCount(), 16);
        EXPECT_NEAR(calibration.medianOffsetMs(), offset * 1000, 2.0) << offset;
    }
    Calibration early(1.0, 0.6);
    EXPECT_FALSE(early.addTap(0.5));  // before the first click's half-period: not a tap on a click
    EXPECT_EQ(early.medianOffsetMs(), 0);
}
