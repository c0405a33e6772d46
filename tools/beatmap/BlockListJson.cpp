/*
 * Streams a block list straight into a RapidJSON writer, with no document built in between. The
 * blocks are only read and stay the caller's; an empty list prints as `[]`.
 */
#include "BlockListJson.h"

#include <rapidjson/prettywriter.h>

namespace {

// `withSeconds` stops the recursion after one level: a listed block gets a "second" array even
// when it is empty, while the blocks inside that array get no such key.
void writeBlock(rapidjson::PrettyWriter<rapidjson::StringBuffer>& w, const BlockAttribute& block, bool withSeconds) {
    w.StartObject();
    w.Key("time");
    w.Double(block.getBlockTime());
    w.Key("length");
    w.Double(block.getBlockLength());
    w.Key("note");
    w.String(block.getBlockStr());
    w.Key("lengthTime");
    w.Double(block.getBlockLengthTime());
    if (withSeconds) {
        w.Key("second");
        w.StartArray();
        for (const BlockAttribute* second : block.getSecondAttribute()) writeBlock(w, *second, false);
        w.EndArray();
    }
    w.EndObject();
}

}  // namespace

std::string blockListToJson(const std::vector<BlockAttribute*>& blocks) {
    rapidjson::StringBuffer buffer;
    rapidjson::PrettyWriter<rapidjson::StringBuffer> w(buffer);
    w.SetIndent(' ', 2);
    w.SetFormatOptions(rapidjson::kFormatSingleLineArray);
    // Floats are printed as the game holds them (single precision), shortest form that reads back.
    w.SetMaxDecimalPlaces(6);
    w.StartArray();
    for (const BlockAttribute* block : blocks) writeBlock(w, *block, true);
    w.EndArray();
    return std::string(buffer.GetString(), buffer.GetSize()) + "\n";
}
