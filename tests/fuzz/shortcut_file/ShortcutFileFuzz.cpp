// Arbitrary bytes as an Internet Shortcut: the address is found by the
// profile rules in the text its byte-order mark says, or in single bytes,
// from its UTF-7 section or its plain one; and any text goes through UTF-7
// and back unchanged.
#include <cstdlib>
#include <string>
#include <string_view>

#include "ShortcutFileRules.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const globals::ProfileBytes kind = globals::ProfileBytesOf(bytes);
    const std::string_view rest = bytes.substr(kind.MarkLength);
    std::wstring text;
    if (kind.Encoding == globals::ProfileEncoding::Utf16LittleEndian ||
        kind.Encoding == globals::ProfileEncoding::Utf16BigEndian)
        text = globals::Utf16Units(rest, kind.Encoding == globals::ProfileEncoding::Utf16BigEndian);
    else
        for (const char c : rest) text += static_cast<wchar_t>(static_cast<unsigned char>(c));
    const auto url = globals::ProfileValue(text, L"InternetShortcut", L"url");
    // The value is a piece of one line of the text.
    if (url && (url->size() > text.size() || url->find_first_of(L"\r\n") != std::wstring::npos ||
                url->find(L'\0') != std::wstring::npos))
        abort();
    globals::ShortcutAddress(text);
    globals::Utf7Decoded(text);
    const std::string encoded = globals::Utf7Encoded(text);
    for (const char c : encoded)
        if (static_cast<unsigned char>(c) > 127) abort();
    if (globals::Utf7Decoded(std::wstring(encoded.begin(), encoded.end())) != text) abort();
    return 0;
}
