/*
 * A fake pane browser that records into a shared journal. Each instance takes a fresh id from the
 * journal, counts itself in live, and appends lines for navigate, detach and free, so tests can
 * check their order with IndexOf. Body hands out a FakeBody that reads heights from the journal
 * and writes scroll positions into the browser's own scrollTop_, logging each change.
 * CompleteDocument runs the form's handler with inCallback set, so the destructor can flag a
 * browser freed inside its own event.
 */
#include "FakePaneBrowser.h"

#include "SysUtils.h"
#include "UnicodeText.h"

namespace testing_support {

// A prefix test, as IndexOf is, so "free 1" also matches "free 1#3".
bool BrowserJournal::Has(const std::string& line) const { return IndexOf(line) >= 0; }

int BrowserJournal::IndexOf(const std::string& prefix) const {
    // rfind with position 0 only matches at the start of the line.
    for (size_t i = 0; i < lines.size(); ++i)
        if (lines[i].rfind(prefix, 0) == 0) return static_cast<int>(i);
    return -1;
}

namespace {

class FakeBody : public browser::IPaneBody {
public:
    FakeBody(BrowserJournal& j, long& top, std::string tag) : journal_(j), top_(top), tag_(std::move(tag)) {}
    bool HasScrollInfo() const override { return true; }
    long ScrollTop() override { return top_; }
    void SetScrollTop(long value) override {
        top_ = value;
        journal_.scrollTops.push_back(tag_ + " " + std::to_string(value));
    }
    long ScrollHeight() override { return journal_.scrollHeight; }
    long ClientHeight() override { return journal_.clientHeight; }

private:
    BrowserJournal& journal_;
    // The position lives in the browser, so it carries over from one Body() call to the next.
    long& top_;
    std::string tag_;
};

}  // namespace

FakePaneBrowser::FakePaneBrowser(BrowserJournal& journal)
    : journal_(journal), control_(std::make_unique<velfw::TWinControl>(nullptr)), id_(journal.nextId++) {
    ++journal_.live;
}

FakePaneBrowser::~FakePaneBrowser() {
    // Set only while CompleteDocument is running a handler.
    if (journal_.inCallback) journal_.freedInCallback = true;
    journal_.lines.push_back("free " + Tag());
    --journal_.live;
}

std::string FakePaneBrowser::Tag() const { return std::to_string(Index) + "#" + std::to_string(id_); }

// Kept and journalled in UTF-8, as the tests spell addresses.
void FakePaneBrowser::Navigate(const std::wstring& wideUrl) {
    const std::string url = velfw::Utf8Bytes(velfw::WideToUtf8(wideUrl));
    url_ = url;
    journal_.lines.push_back("navigate " + Tag() + " " + url);
}

std::unique_ptr<browser::IPaneBody> FakePaneBrowser::Body() {
    // A detached browser has no body; callers must expect the throw.
    if (detached_) throw velfw::Exception("detached");
    return std::make_unique<FakeBody>(journal_, scrollTop_, Tag());
}

void FakePaneBrowser::Detach() {
    detached_ = true;
    // Handlers are cleared so that no later event reaches the form.
    OnDocumentComplete = nullptr;
    OnNavigateComplete2 = nullptr;
    OnScriptError = nullptr;
    control_->Hide();
    control_->SetParent(nullptr);
    journal_.lines.push_back("detach " + Tag());
}

void FakePaneBrowser::CompleteDocument() {
    if (!OnDocumentComplete) return;
    // Copies: the handler may free this browser (that is the fault to catch).
    BrowserJournal& journal = journal_;
    auto handler = OnDocumentComplete;
    // The flag is set through the copied reference, which stays valid if the handler frees this
    // browser.
    journal.inCallback = true;
    handler(*this);
    journal.inCallback = false;
}

}  // namespace testing_support
