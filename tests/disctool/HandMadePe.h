// Small hand-made Windows files whose import tables name the DLLs given.
#pragma once

#include <string>
#include <vector>

namespace tests {

// A 64-bit PE file of one section (file offset 0x200, address 0x1000) that holds the import
// table at 0x1000, the delay-load table at 0x1080 and the names from 0x1100, in a section of
// 0x200 bytes; more imports or longer names than fit there move the tables after them and make
// the section larger.
std::string MakePe(const std::vector<std::string>& imports,
                   const std::vector<std::string>& delayImports = {});

}  // namespace tests
