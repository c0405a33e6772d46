/*
 * Turns plain numbers into a landing's verdict, the cost of a miss and the progress value that
 * newStar compares with thirds of the full bar.
 */
#include "gameplay/Judgement.h"

Judgement::Kind Judgement::judge(float blockCentre, float ballPoint, float zoneWidth) {
    const float I = blockCentre, J = ballPoint, l = zoneWidth;
    // Tested first, so a central hit stays perfect even where the good zone is narrower.
    if (J >= I - kPerfectReach && J <= I + kPerfectReach) return kPerfect;
    if (J >= I - l / 2 && J <= I + l / 2) return kGood;
    return kMiss;
}

Judgement::Miss Judgement::miss(bool longMode, int lives) {
    // With one life left this gives {true, false}: the life goes and play ends.
    if (longMode && lives >= 1) return {true, lives - 1 > 0};
    return {false, false};
}

float Judgement::progress(int passed, int blockCount, float progressFull) {
    return blockCount > 0 ? progressFull * static_cast<float>(passed) / static_cast<float>(blockCount) : 0.0f;
}

int Judgement::newStar(int stars, float g, float progressFull) {
    if (stars == 0 && g >= progressFull / 3) return 1;
    if (stars == 1 && g >= progressFull * 2 / 3) return 2;
    if (stars == 2 && g >= progressFull) return 3;
    return 0;
}
