// What a memory stream holds, for tests that compare what was written.
#pragma once

#include <cstdint>
#include <vector>

#include "Classes.h"

namespace testing_support {

// Every byte of `stream`, read from its start; the stream is left at its end.
inline std::vector<uint8_t> StreamBytes(velfw::TMemoryStream& stream) {
    std::vector<uint8_t> bytes(static_cast<size_t>(stream.Size()));
    stream.SetPosition(0);
    if (!bytes.empty()) stream.ReadBuffer(bytes.data(), bytes.size());
    return bytes;
}

}  // namespace testing_support
