// The decode hooks the file layer calls for protected pictures: a trailing "dataencrypto" marker
// means the bytes before it are XORed with the low byte of the picture key.
#pragma once

#include <cstdint>
#include <string>

void xom_DataDecodeFun(const std::string& path, unsigned char* data, uint32_t* size, int32_t key);
/// As xom_DataDecodeFun, then writes a zero byte just after the decoded data when the buffer has room
/// for it (a protected file, which lost its 12-byte marker).
void xom_DataDecodeFun_plist(const std::string& path, unsigned char* data, uint32_t* size, int32_t key);
