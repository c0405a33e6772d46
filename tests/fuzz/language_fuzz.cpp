// The language list ("data/language_support.json").
#include <cstdint>
#include <string>

#include "FuzzFiles.h"
#include "i18n/MultiLanguageManager.h"

// Loads the input through the singleton's init, then destroys the instance so the next input
// starts with a new one.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string name = fuzz::place("data/language_support.json", data, size);
    MultiLanguageManager::getInstance()->init(name);
    MultiLanguageManager::destroyInstance();
    return 0;
}
