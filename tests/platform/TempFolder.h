#pragma once

#include "common/TestFiles.h"

namespace platform::test {

using testsupport::ReadFile;
using testsupport::TempFolder;
using testsupport::WriteFile;

}  // namespace platform::test
