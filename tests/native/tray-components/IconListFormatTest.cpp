/*
 * Checks the icon list stream format: a 32-bit little-endian count, then entries that each hold a
 * 32-bit size and that many bytes. ReadIconListStream passes each entry to a callback as soon as
 * it is read, and raises EReadError when the stream runs out, so entries delivered before a
 * failure still count. Read gathers both the entries and the error flag. The case table records
 * how counts and sizes that disagree with the stream's real length end the read.
 */
#include <gtest/gtest.h>

#include "IconListFormat.h"
#include "LibraryErrors.h"
#include "StreamBytes.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Appends v as four bytes, least significant first: Put32(b, 1) adds 01 00 00 00. A negative value
// goes through uint32_t, so -1 adds FF FF FF FF.
void Put32(Bytes& b, int32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
}

// Builds a run of 32-bit words followed by raw tail bytes, the shape a count and sizes take ahead
// of entry data.
Bytes Stream(std::initializer_list<int32_t> words, Bytes tail = {}) {
    Bytes b;
    for (int32_t w : words) Put32(b, w);
    b.insert(b.end(), tail.begin(), tail.end());
    return b;
}

struct ReadResult {
    std::vector<Bytes> entries;
    bool readError = false;
};

// Entries pushed before an EReadError stay in r.entries, which lets the cases count what was
// yielded before the stop.
ReadResult Read(Bytes bytes) {
    velfw::TMemoryStream stream(std::move(bytes));
    ReadResult r;
    try {
        kx::ReadIconListStream(stream, [&](Bytes&& icon) { r.entries.push_back(std::move(icon)); });
    } catch (const velfw::EReadError&) {
        r.readError = true;
    }
    return r;
}

TEST(IconListFormat, WrittenEntriesReadBackWithTheirEmptySlots) {
    velfw::TMemoryStream out;
    out.WriteInt32(3);
    kx::WriteIconListEntry(out, Bytes{1, 2, 3});
    kx::WriteIconListEntry(out, Bytes{4});
    kx::WriteIconListEntry(out, Bytes{});
    const Bytes written = testing_support::StreamBytes(out);
    // The layout is count 3, then size 3 with bytes 1 2 3, then size 1 with byte 4, then size 0
    // with no bytes for the empty entry.
    EXPECT_EQ(written, Stream({3, 3}, {1, 2, 3, 1, 0, 0, 0, 4, 0, 0, 0, 0}));
    ReadResult r = Read(written);
    EXPECT_FALSE(r.readError);
    EXPECT_EQ(r.entries, (std::vector<Bytes>{{1, 2, 3}, {4}, {}}));
}

// Each row: the stream, the entries it yields before it stops, and whether it
// stops with the read error.
TEST(IconListFormat, SizesAreNeverTrusted) {
    struct Case {
        const char* what;
        Bytes stream;
        size_t entries;
        bool readError;
    } cases[] = {
        {"no count", {}, 0, true},
        {"half a count", {1, 0}, 0, true},
        {"count 0", Stream({0}), 0, false},
        {"negative count reads nothing", Stream({-5}), 0, false},
        {"huge count, stream ends", Stream({0x7FFFFFFF, 0}), 1, true},
        {"negative size is an empty slot", Stream({1, -1}), 1, false},
        {"size beyond the stream", Stream({2, 1}, {9, 0xFF, 0xFF, 0xFF, 0x7F}), 1, true},
        {"size one past the end", Stream({1, 3}, {1, 2}), 0, true},
        {"stream ends inside a size", Stream({2, 0}, {1, 0}), 1, true},
        {"trailing bytes are left alone", Stream({1, 1}, {7, 8, 9}), 1, false},
    };
    // For example, "size beyond the stream" yields the one-byte entry 9, then reads a size of
    // 0x7FFFFFFF with nothing after it and stops with the error. "size one past the end" yields
    // nothing, because its 3-byte entry has only 2 bytes.
    for (const Case& c : cases) {
        ReadResult r = Read(c.stream);
        EXPECT_EQ(r.entries.size(), c.entries) << c.what;
        EXPECT_EQ(r.readError, c.readError) << c.what;
    }
}

}  // namespace
