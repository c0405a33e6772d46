// "Copy to photos" on the desktop: copies a picture into the user's pictures folder ($XDG_PICTURES_DIR,
// else ~/Pictures) under a plain file name that cannot leave that folder.
#pragma once

#include <string>

namespace host {

class PhotoLibrary {
public:
    static std::string picturesFolder();
    /// A name without '/' that is not "." or "..", not empty and at most 255 bytes.
    static bool isPlainFileName(const std::string& name);
    /// Copies the file at `source` to picturesFolder()/`fileName` (replacing one of that name, never half
    /// written); false when the name is not plain, the source cannot be read or the copy cannot be written.
    static bool copyToPhoto(const std::string& source, const std::string& fileName);
    static bool copyToFolder(const std::string& source, const std::string& folder, const std::string& fileName);
};

}  // namespace host
