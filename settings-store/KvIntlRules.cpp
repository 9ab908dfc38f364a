/*
 * Reads a source's international settings into the fields of TKvIntlSup, taking a default for each
 * missing key and cutting each text to its field's buffer size less a terminator. The constructor
 * runs ReadIntlSettings once: separators and currency first, then time, then the two date masks.
 * The long date mask is rewritten in a fixed order. Quoted literals are lifted into three slots
 * and replaced by runs of 'f', 'g' and 'h', then the day-name and month-name runs are renamed,
 * then blanks are added after ',' and '.'. LiteralText later returns a slot's text.
 */
#include "KvIntlRules.h"

#include <algorithm>

#include "KvConst.h"
#include "KvStr.h"

namespace kv {

namespace {

// Buffer sizes of the fields, each with room for a terminator.
constexpr size_t kCharBuffer = 6, kCurrencyBuffer = 6, kTimeMarkerBuffer = 6, kCountryBuffer = 256,
                 kShortDateBuffer = 30, kLongDateBuffer = 40;

// Clamps instead of truncating, so -1 becomes 0 and 300 becomes 255 rather than wrapping to 44.
uint8_t Byte(int32_t value) { return static_cast<uint8_t>(std::clamp(value, 0, 255)); }

// Turns the run of `from` that starts at the first `pattern` into `to`.
void RenameRun(std::string& mask, const std::string& pattern, char from, char to) {
    size_t pos = 0;
    // Only the first match counts. The run then goes on past the pattern while the letter repeats,
    // so "dddd, MMMM" with "ddd" becomes "wwww, MMMM", and a mask holding only "dd" is left alone.
    if (!StrStPos(mask, pattern, pos)) return;
    for (; pos < mask.size() && mask[pos] == from; ++pos) mask[pos] = to;
}

}  // namespace

// The fallback applies only to a missing key; a present but empty value stays empty. `size` counts
// a terminator, so size 6 keeps five characters ("Dollars" gives "Dolla") and size 0 gives an
// empty string.
std::string IntlString(IIntlSource& source, const std::string& key, const std::string& fallback, size_t size) {
    const std::optional<std::string> value = source.ProfileString(key);
    const std::string& text = value ? *value : fallback;
    return text.substr(0, size > 0 ? size - 1 : 0);
}

char IntlChar(IIntlSource& source, const std::string& key, char fallback) {
    // The empty fallback makes a missing key and an empty value both end in `fallback`; only the
    // first character is kept.
    const std::string value = IntlString(source, key, "", kCharBuffer);
    return value.empty() ? fallback : value[0];
}

// Only a missing key gives `fallback`. Leading blanks and tabs are skipped, a leading '-' gives 0,
// and digits are read up to the first non-digit, so "  +12ab" gives 12 and "abc" gives 0.
int32_t IntlInt(IIntlSource& source, const std::string& key, int32_t fallback) {
    const std::optional<std::string> value = source.ProfileString(key);
    if (!value) return fallback;
    size_t pos = 0;
    while (pos < value->size() && ((*value)[pos] == ' ' || (*value)[pos] == '\t')) ++pos;
    if (pos < value->size() && (*value)[pos] == '-') return 0;
    if (pos < value->size() && (*value)[pos] == '+') ++pos;
    int64_t number = 0;
    for (; pos < value->size() && (*value)[pos] >= '0' && (*value)[pos] <= '9'; ++pos)
        number = std::min<int64_t>(number * 10 + ((*value)[pos] - '0'), INT32_MAX);
    return static_cast<int32_t>(number);
}

TKvIntlSup::TKvIntlSup(IIntlSource& source) { ReadIntlSettings(source); }

std::string TKvIntlSup::LiteralText(int slot) const {
    const TKvLiteralSlot& s = LiteralSlots.at(static_cast<size_t>(slot));
    // LiteralSlots.at throws std::out_of_range for a bad slot. A slot with no '\0' is taken whole.
    return std::string(s.data(), std::find(s.begin(), s.end(), '\0'));
}

void TKvIntlSup::ReadIntlSettings(IIntlSource& source) {
    DecimalMark = IntlChar(source, "sDecimal", '.');
    GroupMark = IntlChar(source, "sThousand", ',');
    CurrencyDecimals = Byte(IntlInt(source, "iCurrDigits", 2));
    // When both marks are equal, for example both ',', the pair goes back to '.' and ','.
    if (GroupMark == DecimalMark) {
        DecimalMark = '.';
        GroupMark = ',';
    }
    NegCurrencyFormat = Byte(IntlInt(source, "iNegCurr", 0));
    ListMark = IntlChar(source, "sList", ',');
    CountryName = IntlString(source, "sCountry", "", kCountryBuffer);

    CurrencyLeft = IntlString(source, "sCurrency", "$", kCurrencyBuffer);
    CurrencyRight = CurrencyLeft;
    CurrencyPlacement = Byte(IntlInt(source, "iCurrency", 0));
    // The blank makes a sixth character, which the string holds.
    if (CurrencyPlacement == 2) CurrencyLeft += ' ';
    if (CurrencyPlacement == 3) StrChInsert(CurrencyRight, ' ', 0);

    HourLeadingZero = IntlInt(source, "iTLZero", 0) != 0;
    TwelveHourClock = source.TwelveHourClockWithMarkerAfter();
    TimeMark = IntlChar(source, "sTime", ':');
    DateMark = IntlChar(source, "sDate", '/');
    AmText = IntlString(source, "s1159", "AM", kTimeMarkerBuffer);
    PmText = IntlString(source, "s2359", "PM", kTimeMarkerBuffer);

    const std::optional<std::string> registryShortDate = source.RegistryShortDate();
    ShortDateMask =
        registryShortDate ? *registryShortDate : IntlString(source, "sShortDate", "MM/dd/yy", kShortDateBuffer);
    // The registry text bypasses IntlString's cut, so it is cut here to the same 29 characters.
    ShortDateMask = ShortDateMask.substr(0, kShortDateBuffer - 1);
    // Every date separator becomes '/', so "dd.MM.yyyy" with DateMark '.' becomes "dd/MM/yyyy".
    std::replace(ShortDateMask.begin(), ShortDateMask.end(), DateMark, '/');

    LongDateMask = IntlString(source, "sLongDate", "dddd, MMMM dd, yyyy", kLongDateBuffer);
    // Literals are taken before the renaming, so quoted letters are already replaced by 'f', 'g'
    // or 'h' and cannot be renamed. Each call takes the next quoted piece, and a call that finds
    // none leaves its cleared slot empty.
    ExtractLiteral('f', 0);
    ExtractLiteral('g', 1);
    ExtractLiteral('h', 2);
    RenameRun(LongDateMask, "ddd", 'd', 'w');
    // Month-name runs of three or more 'M' become 'n' in both masks, while "MM" stays a number.
    RenameRun(ShortDateMask, "MMM", 'M', 'n');
    RenameRun(LongDateMask, "MMM", 'M', 'n');

    // A blank after every ',' and '.' that lacks one; the mask may outgrow
    // its 39 characters here, which the string allows.
    for (size_t i = 0; i < LongDateMask.size(); ++i) {
        if ((LongDateMask[i] == ',' || LongDateMask[i] == '.') &&
            (i + 1 == LongDateMask.size() || LongDateMask[i + 1] != ' ')) {
            StrChInsert(LongDateMask, ' ', i + 1);
            // Skips the inserted blank. "wwww,nnnn dd,yyyy" becomes "wwww, nnnn dd, yyyy", and a
            // trailing '.' gets a blank appended.
            ++i;
        }
    }

    const struct {
        char& letter;
        uint16_t id;
    } letters[] = {
        {YesLetter, SYesLetter}, {NoLetter, SNoLetter}, {TrueLetter, STrueLetter}, {FalseLetter, SFalseLetter}};
    for (const auto& l : letters) {
        const std::string text = LibraryString(l.id);
        // Each target is a reference to a field, so only a library text of exactly one character
        // changes that letter; any other length keeps the letter it had.
        if (text.size() == 1) l.letter = text[0];
    }
}

void TKvIntlSup::ExtractLiteral(char letter, int slot) {
    // Clearing first means that a missing literal leaves the slot empty rather than holding an
    // earlier text.
    TKvLiteralSlot& target = LiteralSlots.at(static_cast<size_t>(slot));
    target.fill('\0');
    size_t pos = 0, closing = 0;
    if (!StrChPos(LongDateMask, '\'', pos)) return;
    // The opening quote is deleted before the closing one is looked for, so with no closing quote
    // the opening quote is gone and the slot stays empty.
    StrChDelete(LongDateMask, pos);
    if (!StrChPos(LongDateMask, '\'', closing)) return;
    size_t taken = 0;
    // "d 'de' MMMM" with letter 'f' becomes "d ff MMMM" and the slot holds "de"; characters past
    // the slot size are deleted from the mask.
    while (pos < LongDateMask.size() && LongDateMask[pos] != '\'') {
        if (taken < kLiteralSlotSize) {
            target[taken++] = LongDateMask[pos];
            LongDateMask[pos++] = letter;
        } else {
            StrChDelete(LongDateMask, pos);  // a literal keeps six characters at most
        }
    }
    // Removes the closing quote, on which the loop stopped.
    StrChDelete(LongDateMask, pos);
}

}  // namespace kv
