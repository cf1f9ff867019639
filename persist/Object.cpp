/*
 * Answers inheritance questions by walking a chain of class metadata, and lets an object own
 * others, which are destroyed along with it.
 */
#include "persist/Object.h"

namespace persist {

std::unique_ptr<TObject> TClass::CreateBlank() const {
    return factory_ != nullptr ? factory_() : nullptr;
}

// The walk starts at this class, so a class inherits from itself, and the root's null parent ends
// it.
bool TClass::InheritsFrom(const TClass& other) const {
    for (const TClass* c = this; c != nullptr; c = c->Parent()) {
        if (c == &other) {
            return true;
        }
    }
    return false;
}

TObject::~TObject() = default;

const TClass& TObject::Class() {
    static const TClass metadata{"TObject", nullptr, nullptr};
    return metadata;
}

void TObject::Adopt(std::unique_ptr<TObject> object) {
    if (object != nullptr) {
        adopted_.push_back(std::move(object));
    }
}

void TObject::Adopt(std::vector<std::unique_ptr<TObject>> objects) {
    if (adopted_.empty()) {
        adopted_ = std::move(objects);
        return;
    }
    for (auto& object : objects) {
        Adopt(std::move(object));
    }
}

}  // namespace persist
