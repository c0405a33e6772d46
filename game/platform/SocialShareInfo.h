// What one share carries: the platform it goes to (1 Facebook, 2 Twitter, 3 the system's share sheet)
// and its texts.
#pragma once

#include <string>

struct SocialShareInfo {
    int platform = 0;
    std::string title;
    std::string text;
    std::string link;
    std::string image;  // path or address of a picture; may be empty
};
