/*
 * Resolves the sample data and source folders from environment variables, falling back to defaults
 * fixed at build time.
 */
#include "support/test_paths.h"

#include <cstdlib>

namespace testing_support {

static std::string FromEnv(const char* name, const char* fallback) {
    const char* v = std::getenv(name);
    // An unset variable and an empty one both take the fallback.
    return v && *v ? std::string(v) : std::string(fallback);
}

std::string TestDataDir() {
    return FromEnv("VELKOR_TEST_DATA", VELKOR_DEFAULT_TEST_DATA);
}
std::string SourceDir() {
    return FromEnv("VELKOR_SOURCE_DIR", VELKOR_DEFAULT_SOURCE_DIR);
}

}  // namespace testing_support
