// One online parameter of the app: a key and its value, both text.
#pragma once

#include <string>

struct OnlineParamModel {
    std::string key;
    std::string value;
    bool operator==(const OnlineParamModel& o) const { return key == o.key && value == o.value; }
};
