// Feeds arbitrary text to the reader of the time service's answer, which signs the song's second attempt.
// A refused answer must leave the sign time alone; a taken one must give the seconds of a ten-digit clock.
#include <cstdint>
#include <string>

#include "screens/HttpDownLoadingHelper.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    constexpr long long kUntouched = -12345;
    HttpDownLoadingHelper* helper = HttpDownLoadingHelper::getInstance();
    helper->setSignTime(kUntouched);
    const bool taken = helper->readJson(std::string(reinterpret_cast<const char*>(data), size));
    const long long seconds = helper->getSignTime() - HttpDownLoadingHelper::kSignShift;
    if (!taken && helper->getSignTime() != kUntouched) __builtin_trap();
    if (taken && (seconds < 0 || seconds > 9999999999LL)) __builtin_trap();
    return 0;
}
