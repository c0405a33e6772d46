// Feeds arbitrary text to the readers of the maker's server replies: the parameter and the record lists.
// Whatever the text, a reply that is not taken lists nothing, and a failed one lists nothing either.
#include <cstdint>
#include <list>
#include <string>

#include "online/OnlineProtocol.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string body(reinterpret_cast<const char*>(data), size);
    std::list<OnlineParamModel> params;
    OnlineReply a = parseOnlineParamsReply(body, params);
    if ((!a.taken || !a.success) && !params.empty()) __builtin_trap();
    std::list<WorldBestRecordModel> records;
    OnlineReply b = parseWorldRecordsReply(body, records);
    if ((!b.taken || !b.success) && !records.empty()) __builtin_trap();
    if (a.taken != b.taken || a.success != b.success) __builtin_trap();  // one envelope, one verdict
    return 0;
}
