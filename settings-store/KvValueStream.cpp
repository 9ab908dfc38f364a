/*
 * Writes and reads a tagged little-endian value stream in which each value is a one-byte tag
 * followed by its payload. The writer appends to a byte vector, choosing the smallest integer form
 * and a short or long string form. The reader walks a borrowed buffer by position and throws
 * EReadError on a wrong tag or data that runs short.
 */
#include "KvValueStream.h"

#include "ByteOrder.h"

namespace kv {

// A size other than 1 or 2 writes 4 bytes.
void TKvValueWriter::PutLittleEndian(uint32_t value, int size) {
    switch (size) {
        case 1: bytes_.push_back(static_cast<uint8_t>(value)); break;
        case 2: velfw::AppendLe16(bytes_, static_cast<uint16_t>(value)); break;
        default: velfw::AppendLe32(bytes_, value); break;
    }
}

void TKvValueWriter::WriteInteger(int32_t value) {
    // The smallest form that holds the value.
    if (value >= INT8_MIN && value <= INT8_MAX) {
        bytes_.push_back(vaInt8);
        PutLittleEndian(static_cast<uint32_t>(value), 1);
    } else if (value >= INT16_MIN && value <= INT16_MAX) {
        bytes_.push_back(vaInt16);
        PutLittleEndian(static_cast<uint32_t>(value), 2);
    } else {
        bytes_.push_back(vaInt32);
        PutLittleEndian(static_cast<uint32_t>(value), 4);
    }
}

void TKvValueWriter::WriteString(const std::string& value) {
    // Up to 255 bytes the length fits in one byte; longer strings take a four-byte length.
    if (value.size() <= 255) {
        bytes_.push_back(vaString);
        PutLittleEndian(static_cast<uint32_t>(value.size()), 1);
    } else {
        bytes_.push_back(vaLString);
        PutLittleEndian(static_cast<uint32_t>(value.size()), 4);
    }
    bytes_.insert(bytes_.end(), value.begin(), value.end());
}

void TKvValueReader::Fail() { throw EReadError("Invalid stream format"); }

uint8_t TKvValueReader::ReadTag() {
    if (pos_ >= size_) Fail();
    return data_[pos_++];
}

void TKvValueReader::Expect(uint8_t tag) {
    if (ReadTag() != tag) Fail();
}

// Only peeks at the next tag without consuming it, and gives false at the end of the data.
bool TKvValueReader::EndOfList() const { return pos_ < size_ && data_[pos_] == vaListEnd; }

uint32_t TKvValueReader::TakeLittleEndian(size_t size) {
    // Written as size_ - pos_ because pos_ never passes size_, so the check cannot overflow.
    if (size_ - pos_ < size) Fail();
    const uint8_t* p = data_ + pos_;
    pos_ += size;
    switch (size) {
        case 1: return *p;
        case 2: return velfw::ReadLe16(p);
        default: return velfw::ReadLe32(p);
    }
}

int32_t TKvValueReader::ReadInteger() {
    switch (ReadTag()) {
        // The casts sign-extend, so vaInt8 followed by 0xFF reads as -1.
        case vaInt8: return static_cast<int8_t>(TakeLittleEndian(1));
        case vaInt16: return static_cast<int16_t>(TakeLittleEndian(2));
        case vaInt32: return static_cast<int32_t>(TakeLittleEndian(4));
        // Fail always throws, so no value needs returning here.
        default: Fail();
    }
}

std::string TKvValueReader::ReadString() {
    size_t length = 0;
    switch (ReadTag()) {
        case vaString: length = TakeLittleEndian(1); break;
        case vaLString: length = TakeLittleEndian(4); break;
        default: Fail();
    }
    // The length is checked against the bytes left before anything is copied.
    if (size_ - pos_ < length) Fail();
    std::string value(reinterpret_cast<const char*>(data_ + pos_), length);
    pos_ += length;
    return value;
}

bool TKvValueReader::ReadBoolean() {
    switch (ReadTag()) {
        case vaFalse: return false;
        case vaTrue: return true;
        default: Fail();
    }
}

}  // namespace kv
