/*
 * Wires one disc's search data to a silent channel.
 */
#include "tools/disctool/io/SearchSession.h"

namespace disctool {

// data_ receives disc_ and channel_, so declare it after both.
SearchSession::SearchSession(const std::filesystem::path& discRoot)
    : disc_(discRoot),
      channel_(std::make_shared<platform::NullSink>()),
      data_(disc_, channel_, *this) {}

}  // namespace disctool
