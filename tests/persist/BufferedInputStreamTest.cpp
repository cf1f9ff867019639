/*
 * Checks an input stream that serves reads of any size from a buffer it fills out of another
 * stream. RecordingSource logs what each read of the underlying stream returned, so the tests can
 * tell the bytes a caller gets from the way they were fetched. Further cases cover the start
 * position, refused writes and the ownership flag passed as the last constructor argument.
 */
#include "persist/BufferedInputStream.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PersistTestSupport.h"
#include "persist/Error.h"

namespace persist {
namespace {

using tests::ExpectThrowWith;

// A memory source that records the size of every read taken from it.
class RecordingSource : public TMemoryStream {
public:
    using TMemoryStream::TMemoryStream;
    // Logs the count returned, not the count asked for, so a read that delivers nothing would
    // leave a 0 in the list.
    int64_t Read(void* buffer, int64_t count) override {
        const int64_t got = TMemoryStream::Read(buffer, count);
        reads.push_back(got);
        return got;
    }
    std::vector<int64_t> reads;
};

std::string Pattern(size_t n) {
    std::string s(n, '\0');
    for (size_t i = 0; i < n; ++i) {
        // Since 7 and 256 share no factor, the bytes run through all 256 values before repeating,
        // so a small shift in the data shows up in a comparison.
        s[i] = static_cast<char>(i * 7 + 3);
    }
    return s;
}

TEST(BufferedInputStreamTest, RefillsTakeBufferSizeOrWhatIsLeft) {
    const std::string data = Pattern(10000);
    RecordingSource source(data);
    TBufferedInputStream buffered(&source, 4096, false);
    std::string out;
    char chunk[3];
    // 4096 is 3 * 1365 + 1, so reads of three bytes straddle the refills.
    for (int64_t got; (got = buffered.Read(chunk, sizeof chunk)) > 0;) {
        out.append(chunk, static_cast<size_t>(got));
    }
    EXPECT_EQ(out, data);
    // 10000 - 2 * 4096 = 1808. The list ends there, so the final read that returned 0 never
    // reached the source.
    EXPECT_EQ(source.reads, (std::vector<int64_t>{4096, 4096, 1808}));
}

TEST(BufferedInputStreamTest, ShortReadOnlyWhenSourceIsExhausted) {
    const std::string data = Pattern(130);
    RecordingSource source(data);
    TBufferedInputStream buffered(&source, 4096, false);
    char out[200];
    EXPECT_EQ(buffered.Read(out, 100), 100);
    EXPECT_EQ(buffered.Remaining(), 30);
    EXPECT_EQ(buffered.Read(out, 100), 30);
    EXPECT_EQ(std::string(out, 30), data.substr(100));
    EXPECT_EQ(buffered.Read(out, 100), 0);
    EXPECT_EQ(buffered.Read(out, 1), 0);
    EXPECT_EQ(source.reads, (std::vector<int64_t>{130}));  // no refill attempts at the end
}

TEST(BufferedInputStreamTest, LargeReadSpansRefillsAndSetBufferSizeAppliesLater) {
    const std::string data = Pattern(1000);
    RecordingSource source(data);
    TBufferedInputStream buffered(&source, 100, false);
    std::string out(250, '\0');
    EXPECT_EQ(buffered.Read(out.data(), 250), 250);
    // At this point 50 of the 300 bytes fetched are still buffered. The new size must not drop
    // them; it counts from the next refill on.
    buffered.SetBufferSize(400);
    std::string rest(1000, '\0');
    EXPECT_EQ(buffered.Read(rest.data(), 1000), 750);
    EXPECT_EQ(out + rest.substr(0, 750), data);
    // Three refills of 100 serve the first 250 bytes. The second read takes the 50 left over, then
    // 400, then the last 300, which makes 750.
    EXPECT_EQ(source.reads, (std::vector<int64_t>{100, 100, 100, 400, 300}));
}

TEST(BufferedInputStreamTest, StartsAtTheSourcesPosition) {
    TMemoryStream source(std::string("abcdef"));
    source.Seek(2, SeekOrigin::Begin);
    TBufferedInputStream buffered(&source, 4, false);
    char out[8];
    EXPECT_EQ(buffered.Read(out, 8), 4);
    EXPECT_EQ(std::string(out, 4), "cdef");
}

TEST(BufferedInputStreamTest, WriteAndSetSizeFail) {
    TMemoryStream source(std::string("abc"));
    TBufferedInputStream buffered(&source, 4096, false);
    ExpectThrowWith<Exception>([&] { buffered.Write("x", 1); },
                               "Can't write to buffered input stream.");
    ExpectThrowWith<Exception>([&] { buffered.SetSize(0); },
                               "Can't set size of buffered input stream.");
    // Also through an object stream placed over it.
    TObjStream objects(&buffered, false);
    ExpectThrowWith<Exception>([&] { objects.WriteInt32(1); },
                               "Can't write to buffered input stream.");
}

TEST(BufferedInputStreamTest, DestroysTheSourceOnlyWhenOwningIt) {
    struct Tracked : TMemoryStream {
        // The flag lives outside the object, so it can still be read after the destructor has run.
        explicit Tracked(bool& destroyed) : destroyed_(destroyed) {}
        ~Tracked() override { destroyed_ = true; }
        bool& destroyed_;
    };
    bool destroyed = false;
    { TBufferedInputStream owning(new Tracked(destroyed), 16, true); }
    EXPECT_TRUE(destroyed);
    destroyed = false;
    Tracked kept(destroyed);
    { TBufferedInputStream borrowing(&kept, 16, false); }
    // Read while kept is still in scope, because its own destructor sets the flag as well.
    EXPECT_FALSE(destroyed);
}

}  // namespace
}  // namespace persist
