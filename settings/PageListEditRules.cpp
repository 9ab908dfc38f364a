/*
 * Applies the page-list edit buttons to plain PageListBox values: a typed address is cleaned and
 * appended, selected entries move between two boxes, and candidates already active are dropped. A
 * move first appends the selected entries to the target, highest index first, then closes up the
 * source in one pass.
 */
#include "PageListEditRules.h"

#include <algorithm>
#include <unordered_set>

#include "SysUtils.h"

namespace settings {

std::wstring CleanTypedAddress(const std::wstring& typed) {
    std::wstring clean;
    clean.reserve(typed.size());
    for (wchar_t c : typed)
        if (static_cast<uint32_t>(c) >= 32) clean += c;
    return clean;
}

namespace {

// The current item is selected, and alone, as a click on it leaves it.
void MakeLastCurrent(PageListBox& box) {
    box.Selected.assign(box.Items.size(), false);
    // Items is never empty here, since both callers have just appended to it.
    box.Selected.back() = true;
    box.ItemIndex = box.Items.size() - 1;
}

}  // namespace

void AddOne(std::wstring& editText, PageListBox& active) {
    if (!velfw::Trim(editText).empty()) {
        active.Items.push_back(CleanTypedAddress(editText));
        MakeLastCurrent(active);
    }
    editText = kNewAddressText;
}

std::vector<size_t> MoveSelected(PageListBox& from, PageListBox& to, bool makeCurrent) {
    std::vector<size_t> moved;
    // Counts down with no wrap below zero, and stops at the shorter vector, since Selected may be
    // shorter than Items.
    for (size_t i = std::min(from.Items.size(), from.Selected.size()); i-- > 0;)
        if (from.Selected[i]) {
            moved.push_back(i);
            to.Items.push_back(from.Items[i]);
        }
    if (moved.empty()) return moved;
    if (makeCurrent) MakeLastCurrent(to);

    // One pass over `from`: what stays closes up, its selection and current
    // item with it.
    std::optional<size_t> current;
    size_t kept = 0;
    for (size_t i = 0; i < from.Items.size(); ++i) {
        if (i < from.Selected.size() && from.Selected[i]) continue;
        // With items A B C D, B and D selected and ItemIndex 2, C moves to index 1 and stays
        // current; a moved current item leaves ItemIndex empty.
        if (from.ItemIndex == i) current = kept;
        if (kept != i) from.Items[kept] = std::move(from.Items[i]);
        if (i < from.Selected.size()) from.Selected[kept] = false;
        ++kept;
    }
    from.Items.resize(kept);
    from.Selected.resize(std::min(from.Selected.size(), kept));
    from.ItemIndex = current;
    return moved;
}

void RemoveListed(const std::vector<std::wstring>& active, std::vector<std::wstring>& candidates) {
    const std::unordered_set<std::wstring> listed(active.begin(), active.end());
    std::erase_if(candidates, [&listed](const std::wstring& page) { return listed.count(page) != 0; });
}

}  // namespace settings
