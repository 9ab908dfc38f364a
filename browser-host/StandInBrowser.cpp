#include "StandInBrowser.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>

#include "SysUtils.h"
#include "WideText.h"

namespace browser {

namespace {

// Class name of the message-only window that receives the posted completion and the timers.
const char kEventWindowClass[] = "TStandInBrowserEvents";
// Posted by Navigate with the current generation in wParam, which HandleEvent compares against
// generation_.
constexpr UINT kNavigateCompleteMessage = WM_APP + 0x51;
// Timer ids on the event window; a WM_TIMER carries its id in wParam, and HandleEvent picks the
// event by comparing it with these.
constexpr UINT_PTR kCompleteTimer = 1;
constexpr UINT_PTR kFrameTimer = 2;
constexpr UINT_PTR kScriptErrorTimer = 3;

std::string EnvironmentValue(const char* name) {
    char buf[MAX_PATH * 2] = {};
    // A variable that is unset or empty gives 0. One too long for the buffer gives its needed
    // size, which is not below sizeof buf, so both cases yield an empty string.
    DWORD n = ::GetEnvironmentVariableA(name, buf, sizeof buf);
    return n > 0 && n < sizeof buf ? std::string(buf, n) : std::string();
}

// The loaded flag makes the environment be read at most once. The creations count numbers the
// browsers from 1, so the first MakeStandInPaneBrowser call gets number 1.
struct ScriptState {
    bool loaded = false;
    TStandInScript script;
    int creations = 0;
};

// A function-local static, built on first use, so the state exists before any browser or log call
// needs it.
ScriptState& State() {
    static ScriptState state;
    return state;
}

// Raises 0 to 1 ms; for example complete=0 arms the completion timer with a 1 ms delay.
UINT TimerDelay(long ms) { return static_cast<UINT>(std::max(1L, ms)); }

}  // namespace

// ---- log

void TStandInLog::Add(int browser, const std::string& text) {
    // The tick is taken once, so the in-memory entry and the file line carry the same value.
    unsigned long tick = ::GetTickCount();
    entries_.push_back({tick, browser, text});
    // Read once, at the first Add of the process; setting the variable later has no effect.
    static const std::string file = EnvironmentValue("VELUNOR_STANDIN_LOG");
    if (!file.empty()) AppendStandInLog(file, tick, browser, text);
}

// Walks every entry in order and keeps those whose Browser equals the given number.
std::vector<std::string> TStandInLog::TextsOf(int browser) const {
    std::vector<std::string> texts;
    for (const auto& e : entries_)
        if (e.Browser == browser) texts.push_back(e.Text);
    return texts;
}

TStandInLog& StandInLog() {
    static TStandInLog log;
    return log;
}

const TStandInScript& StandInScriptInUse() {
    ScriptState& s = State();
    // loaded is set before the file is read, so a missing or unreadable file is tried only once.
    // Its error stays in the log under browser 0.
    if (!s.loaded) {
        s.loaded = true;
        std::string path = EnvironmentValue("VELUNOR_STANDIN_SCRIPT");
        if (!path.empty()) {
            s.script = TStandInScript::ReadFile(path);
            for (const std::string& e : s.script.Errors) StandInLog().Add(0, "script " + e);
        }
    }
    return s.script;
}

void SetStandInScript(const std::string& text) {
    ScriptState& s = State();
    // Marking the script loaded keeps StandInScriptInUse from ever reading the environment's file
    // afterwards.
    s.loaded = true;
    s.script = TStandInScript::Parse(text);
    // Resets the count, so the next browser created is number 1 again and matches the new script's
    // create lines.
    s.creations = 0;
    for (const std::string& e : s.script.Errors) StandInLog().Add(0, "script " + e);
}

// ---- document and body

struct TStandInBrowser::Document {
    // A copy of the rule taken at navigation. scrollTop lives here, so every body of the same
    // document sees one position.
    TStandInRule rule;
    long scrollTop = 0;
    // A ScrollHeight of -1 falls back to the client height. For example, client=600 with no scroll
    // key gives 600, so the body cannot scroll.
    long ScrollHeight() const { return rule.ScrollHeight < 0 ? rule.ClientHeight : rule.ScrollHeight; }
};

namespace {

// The body of one document: it stays with that document, as a real one does,
// also after the browser went on to the next address or was freed.
class TStandInBody : public IPaneBody {
public:
    // Holding the document by shared_ptr keeps the body working after the browser has navigated
    // away or been freed.
    TStandInBody(std::shared_ptr<TStandInBrowser::Document> doc, int browser)
        : doc_(std::move(doc)), browser_(browser) {}
    // False only for a noscroll body. A body of kind None is never built, because Body() throws
    // first.
    bool HasScrollInfo() const override { return doc_->rule.Body != TStandInBodyKind::NoScroll; }
    long ScrollTop() override {
        Need("scrollTop");
        return doc_->scrollTop;
    }
    void SetScrollTop(long value) override {
        Need("setScrollTop " + std::to_string(value));
        // The document stops the position at its end.
        long maxTop = std::max(0L, doc_->ScrollHeight() - doc_->rule.ClientHeight);
        doc_->scrollTop = std::clamp(value, 0L, maxTop);
    }
    long ScrollHeight() override {
        Need("scrollHeight");
        return doc_->ScrollHeight();
    }
    long ClientHeight() override {
        Need("clientHeight");
        return doc_->rule.ClientHeight;
    }

private:
    // The call is logged before the check, so a call that throws still appears in the log.
    void Need(const std::string& call) {
        StandInLog().Add(browser_, "body " + call);
        if (!HasScrollInfo()) throw velfw::Exception("The body offers no scroll information");
    }
    std::shared_ptr<TStandInBrowser::Document> doc_;
    int browser_;
};

}  // namespace

// ---- the browser

TStandInBrowser::TStandInBrowser(int number)
    : velfw::TWinControl(nullptr),
      number_(number),
      events_(kEventWindowClass, velfw::TUtilityWindowKind::MessageOnly, [this](velfw::TMessage& m) {
          // Every other message returns false and gets the default handling.
          if (m.Msg != WM_TIMER && m.Msg != kNavigateCompleteMessage) return false;
          HandleEvent(m.Msg, m.WParam);
          return true;
      }) {
    SetColor(velfw::clWhite);
    Log("create");
}

TStandInBrowser::~TStandInBrowser() { Log("free"); }

void TStandInBrowser::Log(const std::string& text) { StandInLog().Add(number_, text); }

void TStandInBrowser::CreateParams(velfw::TCreateParams& params) {
    velfw::TWinControl::CreateParams(params);
    params.WinClassName = "TStandInBrowser";
}

void TStandInBrowser::Paint(velfw::TCanvas& canvas) {
    RECT r{0, 0, ClientWidth(), ClientHeight()};
    canvas.FillRect(r, velfw::clWhite);
    canvas.TextOut(8, 8, location_.empty() ? std::string("(no address)") : velfw::WideToAnsi(location_.c_str()),
                   velfw::clBlack);
}

void TStandInBrowser::StopEvents() {
    // A completion already posted carries the old generation and is ignored. Zeroing framesLeft_
    // makes a stray frame timer do nothing, because the frame branch needs framesLeft_ > 0.
    ++generation_;
    ::KillTimer(events_.Handle(), kCompleteTimer);
    ::KillTimer(events_.Handle(), kFrameTimer);
    ::KillTimer(events_.Handle(), kScriptErrorTimer);
    framesLeft_ = 0;
}

// The log and the script spell addresses in UTF-8, whatever the code page.
void TStandInBrowser::Navigate(const std::wstring& wideUrl) {
    const std::string url = velfw::Utf8Bytes(velfw::WideToUtf8(wideUrl));
    Log("navigate " + url);
    TStandInRule rule = StandInScriptInUse().Find(url);
    // The failure is raised before StopEvents, so the previous address, document and pending
    // events stay as they were.
    if (rule.FailNavigate) {
        Log("navigate fails");
        throw velfw::Exception("Stand-in browser: navigating to " + url + " fails");
    }
    StopEvents();
    rule_ = rule;
    location_ = wideUrl;
    // Stays 1 until the completion timer fires; with complete=never, ReadyState reports 1 for
    // good.
    readyState_ = 1;  // loading
    // A new Document replaces the old one; bodies handed out earlier keep the old one. With
    // document=none the pointer is null and Body() throws.
    document_ = rule.NoDocument ? nullptr : std::make_shared<Document>(Document{rule});
    Invalidate();
    ::PostMessageA(events_.Handle(), kNavigateCompleteMessage, generation_, 0);
    // A CompleteMs of -1 arms no timer, so DocumentComplete never comes for this address.
    if (rule.CompleteMs >= 0) ::SetTimer(events_.Handle(), kCompleteTimer, TimerDelay(rule.CompleteMs), nullptr);
    if (rule.ScriptErrorMs >= 0)
        ::SetTimer(events_.Handle(), kScriptErrorTimer, TimerDelay(rule.ScriptErrorMs), nullptr);
}

// A handler may free this browser: nothing touches it after a handler ran.
void TStandInBrowser::HandleEvent(UINT msg, WPARAM wParam) {
    if (msg == kNavigateCompleteMessage) {
        if (wParam != generation_) return;  // a later Navigate or Detach cancelled it
        Log("event NavigateComplete2");
        if (auto handler = OnNavigateComplete2) handler(*this);  // a copy: the handler may Detach
        return;
    }
    ::KillTimer(events_.Handle(), wParam);
    if (wParam == kCompleteTimer) {
        readyState_ = kReadyStateComplete;
        // The frames start only after the page's own completion; with frames=0 no frame timer is
        // armed.
        framesLeft_ = rule_.Frames;
        if (framesLeft_ > 0) ::SetTimer(events_.Handle(), kFrameTimer, TimerDelay(rule_.FrameGapMs), nullptr);
        Log("event DocumentComplete");
        if (auto handler = OnDocumentComplete) handler(*this);
    } else if (wParam == kFrameTimer && framesLeft_ > 0) {
        // With Frames=2, the first frame timer sees framesLeft_ 2, logs frame 1 and re-arms. The
        // second sees 1, logs frame 2 and leaves the timer off.
        int frame = rule_.Frames - framesLeft_ + 1;
        // The timer is re-armed before the handler runs, because the handler may free this
        // browser.
        if (--framesLeft_ > 0) ::SetTimer(events_.Handle(), kFrameTimer, TimerDelay(rule_.FrameGapMs), nullptr);
        Log("event DocumentComplete frame " + std::to_string(frame));
        if (auto handler = OnDocumentComplete) handler(*this);
    } else if (wParam == kScriptErrorTimer) {
        // Both flags start true; a handler may clear them, and the log records the values it left.
        bool continueScript = true, showDialog = true;
        int number = number_;  // the handler may free this browser
        if (auto handler = OnScriptError) handler(*this, continueScript, showDialog);
        // Uses the saved number and the global log rather than Log, so nothing of this browser is
        // touched after the handler ran.
        StandInLog().Add(number, std::string("event ScriptError continue=") + (continueScript ? "1" : "0") +
                                     " dialog=" + (showDialog ? "1" : "0"));
    }
}

long TStandInBrowser::ReadyState() {
    // Every query is logged together with the value it returns.
    Log("readyState " + std::to_string(readyState_));
    return readyState_;
}

std::string TStandInBrowser::LocationURL() {
    Log("locationURL");
    return velfw::WideToAnsi(location_.c_str());
}

// Each call builds a new body object, but all bodies of one document share that document's state.
std::unique_ptr<IPaneBody> TStandInBrowser::Body() {
    Log("body");
    if (!document_) throw velfw::Exception("The browser has no document");
    if (document_->rule.Body == TStandInBodyKind::None) throw velfw::Exception("The document has no body");
    return std::make_unique<TStandInBody>(document_, number_);
}

void TStandInBrowser::Detach() {
    Log("detach");
    StopEvents();
    // Clearing the handlers ensures no event already on its way can call back into the former
    // owner.
    OnDocumentComplete = nullptr;
    OnNavigateComplete2 = nullptr;
    OnScriptError = nullptr;
    if (HandleAllocated()) ::ShowWindow(HandleOrNull(), SW_HIDE);
    // The window is hidden and unparented, but the browser object itself is not freed here.
    SetParent(nullptr);
}

std::unique_ptr<IPaneBrowser> MakeStandInPaneBrowser() {
    const TStandInScript& script = StandInScriptInUse();
    // The count rises before the check, so a failed creation still uses up its number. With create
    // fail=2, the second call throws and the third browser is number 3.
    int number = ++State().creations;
    if (script.CreationFails(number)) {
        StandInLog().Add(number, "create fails");
        throw velfw::Exception("Stand-in browser: creation " + std::to_string(number) + " fails");
    }
    return std::make_unique<TStandInBrowser>(number);
}

}  // namespace browser
