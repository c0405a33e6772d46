// String tables ("language/<name>/strMap.xml"), loaded the way the game loads them.
#include <cstdint>
#include <string>

#include "FuzzFiles.h"
#include "i18n/CSingleton.h"
#include "i18n/CStrinCfg.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CStrinCfg::setStringFile(fuzz::place("language/fuzz/strMap.xml", data, size));
    CStrinCfg* table = CSingleton<CStrinCfg>::getInstance();
    table->loadString();
    (void)(*table)["key1"];
    CSingleton<CStrinCfg>::destroyInstance();
    return 0;
}
