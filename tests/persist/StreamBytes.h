/*
 * Assembles object-stream bytes by hand and supplies the checks that go with them. The builder's
 * methods append to one string and return the builder, so a record is written as a chain in stream
 * order. The result serves as the expected output of a writer or goes through the read helpers,
 * which register the container classes first and return an owned object. Failures are reported
 * through GoogleTest without ending the test, so a null result has to be checked by the caller.
 */
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include <gtest/gtest.h>
#include <unistd.h>

#include "common/TestFiles.h"
#include "persist/ObjStream.h"

namespace persist::test {

// Builds object-stream bytes by hand, little-endian.
class StreamBytes {
public:
    StreamBytes& U8(uint8_t v) {
        bytes_.push_back(static_cast<char>(v));
        return *this;
    }
    // Copies the value as it lies in memory, so the byte order is that of the machine running the
    // tests.
    StreamBytes& I16(int16_t v) { return Raw(&v, 2); }
    StreamBytes& I32(int32_t v) { return Raw(&v, 4); }
    StreamBytes& I64(int64_t v) { return Raw(&v, 8); }
    StreamBytes& Raw(const void* data, size_t n) {
        bytes_.append(static_cast<const char*>(data), n);
        return *this;
    }
    StreamBytes& Text(std::string_view s) { return Raw(s.data(), s.size()); }
    // Length byte and name.
    StreamBytes& ClassName(std::string_view name) {
        // The length has one byte, so names may have at most 255 characters.
        return U8(static_cast<uint8_t>(name.size())).Text(name);
    }
    // Class name and the two container levels of version 1.
    StreamBytes& Container(std::string_view name) {
        ClassName(name).I32(1).I32(1);
        // DMultiSet has one more level than the other containers, hence a third version word.
        if (name == "DMultiSet") {
            I32(1);
        }
        return *this;
    }
    StreamBytes& WideAtom(std::u16string_view s) {
        // The length counts bytes, not characters: u"a" gives type 15, length 2 and two bytes of
        // text.
        I16(15).I32(static_cast<int32_t>(s.size() * 2));
        return Raw(s.data(), s.size() * 2);
    }
    StreamBytes& IntAtom(int32_t v) { return I16(0).I32(v); }

    const std::string& Bytes() const { return bytes_; }
    // Implicit on purpose of use: a finished chain can be passed where a std::string is expected,
    // as a copy.
    operator std::string() const { return bytes_; }  // NOLINT

private:
    std::string bytes_;
};

inline std::unique_ptr<TObject> ReadBytes(const std::string& bytes,
                                          TObjStreamOptions options = {}) {
    RegisterContainerClasses();
    TMemoryStream stream(bytes);
    return ReadObjectFromStream(stream, options);
}

template <class T>
std::unique_ptr<T> ReadAs(const std::string& bytes, TObjStreamOptions options = {}) {
    std::unique_ptr<TObject> object = ReadBytes(bytes, options);
    auto* typed = dynamic_cast<T*>(object.get());
    if (typed == nullptr) {
        ADD_FAILURE() << "read object has another class";
        return nullptr;
    }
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
        EXPECT_EQ(typeid(e), typeid(Ex)) << e.what();
        EXPECT_EQ(std::string(e.what()), message);
    } catch (const std::exception& e) {
        ADD_FAILURE() << "other exception: " << e.what() << "; expected: " << message;
    }
}

inline const std::string kFixedReadFailed = "Fixed read failed -- incorrect number of bytes read.";

// A fresh directory per test, removed afterwards.
class TempDir : public testsupport::TempFolder {
public:
    std::filesystem::path Write(const std::string& name, const std::string& bytes) const {
        const auto file = Path() / name;
        testsupport::WriteFile(file, bytes);
        return file;
    }
};

}  // namespace persist::test
