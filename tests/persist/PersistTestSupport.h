// What the persistence tests share: reading hand-made bytes back, exact exceptions, a folder.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include <gtest/gtest.h>
#include <unistd.h>

#include "common/StreamBytes.h"
#include "common/TestFiles.h"
#include "persist/ObjStream.h"

namespace tests {

// Registers the container classes on each call, so a test can read bytes that name them without
// setup of its own; registration must therefore bear being repeated.
inline std::unique_ptr<persist::TObject> ReadBytes(const std::string& bytes,
                                                   persist::TObjStreamOptions options = {}) {
    persist::RegisterContainerClasses();
    persist::TMemoryStream stream(bytes);
    return persist::ReadObjectFromStream(stream, options);
}

// A null object fails the cast too, so it ends in the same failure and null result as an object of
// another class. Callers must check the result before using it.
template <class T>
std::unique_ptr<T> ReadAs(const std::string& bytes, persist::TObjStreamOptions options = {}) {
    std::unique_ptr<persist::TObject> object = ReadBytes(bytes, options);
    auto* typed = dynamic_cast<T*>(object.get());
    if (typed == nullptr) {
        ADD_FAILURE() << "read object has another class";
        return nullptr;
    }
    // Released only once the cast has succeeded; on the failure path above, the first pointer
    // still owns the object and frees it.
    object.release();
    return std::unique_ptr<T>(typed);
}

// Expects `action` to throw exactly `Ex` with exactly `message`.
template <class Ex, class F>
void ExpectThrowWith(F&& action, const std::string& message) {
    try {
        action();
        ADD_FAILURE() << "no exception; expected: " << message;
    } catch (const Ex& e) {
        // The handler also takes classes derived from Ex. typeid of the reference gives the thrown
        // object's own class, so a derived exception fails here.
        EXPECT_EQ(typeid(e), typeid(Ex)) << e.what();
        EXPECT_EQ(std::string(e.what()), message);
    } catch (const std::exception& e) {
        ADD_FAILURE() << "other exception: " << e.what() << "; expected: " << message;
    }
}

inline const std::string kFixedReadFailed = "Fixed read failed -- incorrect number of bytes read.";

// A fresh directory per test, removed afterwards.
class TempDir : public TempFolder {
public:
    std::filesystem::path Write(const std::string& name, const std::string& bytes) const {
        auto file = Path() / name;
        WriteFile(file, bytes);
        return file;
    }
};

}  // namespace tests
