/*
 * Small helpers for the settings store's components: identifier checks and unique component names,
 * a label's placement relative to its control, and the signed 16-bit words packed into window
 * message parameters.
 */
#include "KvBaseRules.h"

#include "KvStr.h"

namespace kv {

namespace {
bool IsIdentStart(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool IsIdentChar(char c) { return IsIdentStart(c) || (c >= '0' && c <= '9'); }
int16_t LowWord(uintptr_t v) { return static_cast<int16_t>(static_cast<uint16_t>(v & 0xFFFF)); }
int16_t HighWord(uintptr_t v) { return static_cast<int16_t>(static_cast<uint16_t>((v >> 16) & 0xFFFF)); }
}  // namespace

bool IsValidIdent(const std::string& name) {
    if (name.empty() || !IsIdentStart(name[0])) return false;
    for (char c : name)
        if (!IsIdentChar(c)) return false;
    return true;
}

std::string UniqueComponentName(const std::string& base, const std::function<bool(const std::string&)>& taken) {
    if (!IsValidIdent(base)) throw EComponentError(FillPlaceholder("''%s'' is not a valid component name", base));
    // Counts up from 1 until taken rejects a name, so with Edit1 taken, Edit gives Edit2; base
    // itself is never returned.
    for (unsigned long long n = 1;; ++n) {
        std::string candidate = base + std::to_string(n);
        if (!taken(candidate)) return candidate;
    }
}

TKvPoint LabelPosition(TKvPoint control, int32_t labelHeight, TKvPoint offsets) {
    // The label sits labelHeight above the control, moved by offsets, and LabelOffsets inverts
    // this. Control (10,50), height 13 and offsets (0,-3) put the label at (10,34), and
    // LabelOffsets gives (0,-3) back.
    return {control.X + offsets.X, control.Y - labelHeight + offsets.Y};
}

TKvPoint LabelOffsets(TKvPoint control, TKvPoint label, int32_t labelHeight) {
    return {label.X - control.X, label.Y + labelHeight - control.Y};
}

int16_t WheelDelta(uintptr_t wParam) { return HighWord(wParam); }
int16_t PointerX(intptr_t lParam) { return LowWord(static_cast<uintptr_t>(lParam)); }
int16_t PointerY(intptr_t lParam) { return HighWord(static_cast<uintptr_t>(lParam)); }

}  // namespace kv
