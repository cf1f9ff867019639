#pragma once

#include <string>

#include "app/core/MessageSink.h"

namespace app::windows {

// The core's messages, shown in the text dialog with ShowErrorText.
class QtMessageSink : public app::MessageSink {
public:
    void ShowErrorText(const std::u16string& text) override;
};

}  // namespace app::windows
