#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "engine/services/PropertyList.h"

using engine::parsePropertyList;
using engine::PlistValue;

namespace {

std::string plist(const std::string& body) {
    return "<?xml version=\"1.0\"?><plist version=\"1.0\">" + body + "</plist>";
}

std::string nested(int depth) {
    std::string open, close;
    for (int i = 0; i < depth; ++i) {
        open += "<array>";
        close += "</array>";
    }
    return open + "<integer>7</integer>" + close;
}

TEST(PropertyList, NumbersOutsideTheIntRangeAreClamped) {
    PlistValue dict = parsePropertyList(
        plist("<dict><key>huge</key><real>1e119</real><key>tiny</key><real>-1e119</real>"
              "<key>inf</key><real>inf</real><key>nan</key><real>nan</real><key>plain</key><integer>42</integer>"
              "<key>fraction</key><real>-2.75</real></dict>"),
        "test");
    EXPECT_EQ(dict["huge"].asInt(0), INT_MAX);
    EXPECT_EQ(dict["tiny"].asInt(0), INT_MIN);
    EXPECT_EQ(dict["inf"].asInt(0), INT_MAX);
    EXPECT_EQ(dict["nan"].asInt(-5), -5);
    EXPECT_EQ(dict["plain"].asInt(0), 42);
    EXPECT_EQ(dict["fraction"].asInt(0), -2);
}

TEST(PropertyList, DeepNestingIsCutNotFollowed) {
    // Beyond the XML reader's own limit: no document at all.
    EXPECT_EQ(parsePropertyList(plist(nested(100000)), "test").asArray().size(), 0u);
    // Within it but past the property-list limit: the document is read, the deepest levels are dropped.
    PlistValue deep = parsePropertyList(plist(nested(90)), "test");
    const PlistValue* at = &deep;
    int depth = 0;
    while (!at->asArray().empty()) {
        at = &at->asArray()[0];
        ++depth;
    }
    EXPECT_GT(depth, 30);
    EXPECT_LT(depth, 90);
    // A real sheet's depth is read in full.
    PlistValue shallow = parsePropertyList(plist(nested(4)), "test");
    EXPECT_EQ(shallow.asArray()[0].asArray()[0].asArray()[0].asArray()[0].asInt(0), 7);
}

}  // namespace
