// What the application core throws: platform::Error when a print file cannot be made or the
// revelation archive cannot be opened, and what the libraries below it throw (see their
// Error.h). The windows catch these and show the error's text.
#pragma once

#include "platform/Error.h"
