#pragma once

#include <string>

namespace app {

// Where the core's messages to the user go. The windows connect it to the modal text dialog.
class MessageSink {
public:
    virtual ~MessageSink() = default;
    // Shows text with the caption txtErrorCaption and returns when the user has closed it.
    virtual void ShowErrorText(const std::u16string& text) = 0;
};

}  // namespace app
