// libFuzzer target: any bytes as the settings file "zandrel.ini" give each key's value, cut to
// the buffer and terminated, or the default: never a fault.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "fuzz_support.h"
#include "platform/system/settings_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::MemoryFile file(data, size);
    if (!file.ok()) return 0;
    // The keys the game reads, another case, and names that match nothing.
    static const char* const KEYS[][2] = {{"Installation", "FullInstallation"},
                                          {"Installation", "CDPath"},
                                          {"Installation", "HDPath"},
                                          {"INSTALLATION", "hdpath"},
                                          {"Installation", ""},
                                          {"", "CDPath"},
                                          {"Other", "Key"}};
    for (const auto& key : KEYS) {
        for (uint32_t bufferSize : {0u, 1u, 2u, 80u, 4096u}) {
            std::vector<char> buffer(bufferSize + 1, '\x7f');
            const uint32_t got = plat::GetPrivateProfileString(key[0], key[1], "dflt", buffer.data(),
                                                               bufferSize, file.path().c_str());
            // The count and the terminator are what a caller relies on.
            if (bufferSize > 0 &&
                (got >= bufferSize || buffer[got] != '\0' || std::strlen(buffer.data()) != got))
                std::abort();
            if (buffer[bufferSize] != '\x7f') std::abort();
        }
    }
    return 0;
}
