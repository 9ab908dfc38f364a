/*
 * Small string helpers with 0-based positions; a position past the end deletes nothing or appends
 * instead of throwing.
 */
#include "KvStr.h"

namespace kv {

std::string& StrChDelete(std::string& s, size_t pos) {
    if (pos < s.size()) s.erase(pos, 1);
    return s;
}

std::string& StrChInsert(std::string& s, char ch, size_t pos) {
    s.insert(pos < s.size() ? pos : s.size(), 1, ch);
    return s;
}

bool StrChPos(const std::string& s, char ch, size_t& pos) {
    const size_t at = s.find(ch);
    if (at == std::string::npos) return false;
    pos = at;
    return true;
}

bool StrStPos(const std::string& s, const std::string& sub, size_t& pos) {
    // std::string::find would report an empty `sub` at 0; this guard makes that case false.
    if (s.empty() || sub.empty() || sub.size() > s.size()) return false;
    const size_t at = s.find(sub);
    if (at == std::string::npos) return false;
    pos = at;
    return true;
}

std::string FillPlaceholder(const std::string& text, const std::string& value) {
    // Only the first "%s" or "%d" is filled, and a lone trailing '%' is kept. `value` is not
    // scanned, so a "%s" inside it stays as it is.
    for (size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] == '%' && (text[i + 1] == 's' || text[i + 1] == 'd'))
            return text.substr(0, i) + value + text.substr(i + 2);
    }
    return text;
}

}  // namespace kv
