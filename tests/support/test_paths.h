// Where tests find the generated sample data and the source tree (set by CTest).
#pragma once

#include <string>

namespace testing_support {

std::string TestDataDir();  // the generated sample data set (build/data)
std::string SourceDir();    // the top of the source tree

}  // namespace testing_support
