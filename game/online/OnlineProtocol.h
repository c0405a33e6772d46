// The wire rules of the maker's server, as plain functions over text so they can be tested and fuzzed
// without a network: its addresses, the reply envelope {"Code", "Data", "Message"} of the parameter and
// record services, and the signed text of a world-record submission.
#pragma once

#include <list>
#include <string>

#include "online/OnlineParamModel.h"
#include "online/WorldBestRecordModel.h"

/// What a reply of the parameter or record service says.
struct OnlineReply {
    /// The body parsed, its root is an object and "Code", "Data" and "Message" are all there.
    bool taken = false;
    /// "Code" is the integer 200.
    bool success = false;
};

/// The list of parameters in `body`: elements of "Data" with text "ParamKey" and "ParamValue", in order;
/// others are skipped. `params` is left empty unless the reply is a success.
OnlineReply parseOnlineParamsReply(const std::string& body, std::list<OnlineParamModel>& params);
/// As above for records: elements with integer "Type" and "BestRecord".
OnlineReply parseWorldRecordsReply(const std::string& body, std::list<WorldBestRecordModel>& records);

/// The server base of the configuration (its trailing '/' dropped) followed by `path`, which starts with '/'.
std::string makerServerUrl(const std::string& path);
/// `text` with everything but letters, digits and "-._~" percent-encoded, for a query value.
std::string urlQueryEscape(const std::string& text);
/// "sn=%s&type=%d&record=%d&key=%s", the text whose SHA-1 signs a record.
std::string worldRecordSignText(const std::string& sn, int type, long record, const std::string& key);
