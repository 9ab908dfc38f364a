/*
 * Adapts the hosted web-browser control to the pane-browser interface. The constructor routes the
 * control's document, navigation and script-error events to the IPaneBrowser handlers and drops
 * the arguments that only the control uses. Body wraps the document body in TElementBody, whose
 * reads raise on failure. Detach clears the handlers, hides the window and removes it from its
 * parent.
 */
#include "MyWebBrowser.h"

#include <mshtml.h>

#include "HostGuids.h"

namespace browser {

namespace {

// The body's scroll position and sizes, through its second element interface.
class TElementBody : public IPaneBody {
public:
    explicit TElementBody(velfw::ComPtr<IHTMLElement2> body) : body_(std::move(body)) {}
    // A body that did not yield IHTMLElement2 reports false here, and every other member then
    // raises through Need.
    bool HasScrollInfo() const override { return static_cast<bool>(body_); }
    long ScrollTop() override { return Read(&IHTMLElement2::get_scrollTop, "Reading scrollTop"); }
    void SetScrollTop(long value) override {
        Need();
        HRESULT hr = body_->put_scrollTop(value);
        if (FAILED(hr)) velfw::RaiseOleError("Setting scrollTop", hr);
    }
    long ScrollHeight() override { return Read(&IHTMLElement2::get_scrollHeight, "Reading scrollHeight"); }
    long ClientHeight() override { return Read(&IHTMLElement2::get_clientHeight, "Reading clientHeight"); }

private:
    void Need() const {
        if (!body_) throw velfw::Exception("The body offers no scroll information");
    }
    // The getter is taken as a pointer to member, so all three reads share one null check and one
    // error path.
    long Read(HRESULT (STDMETHODCALLTYPE IHTMLElement2::*get)(LONG*), const char* what) {
        Need();
        LONG v = 0;
        HRESULT hr = (body_.Get()->*get)(&v);
        if (FAILED(hr)) velfw::RaiseOleError(what, hr);
        return v;
    }
    velfw::ComPtr<IHTMLElement2> body_;
};

}  // namespace

// The control is made without an owner. HookOwnerWindow finds no owner window for it.
TMyWebBrowser::TMyWebBrowser() : THostedWB(nullptr) {
    THostedWB::OnDocumentComplete = [this](velfw::TObject*, IDispatch*, const std::string&) {
        if (auto handler = IPaneBrowser::OnDocumentComplete) handler(*this);  // a copy: the handler may Detach
    };
    THostedWB::OnNavigateComplete2 = [this](velfw::TObject*, IDispatch*, const std::string&) {
        if (auto handler = IPaneBrowser::OnNavigateComplete2) handler(*this);
    };
    THostedWB::OnScriptError = [this](velfw::TObject*, const std::string&, const std::string&, const std::string&,
                                      const std::string&, const std::string&, bool& continueScript, bool& showDialog) {
        // Only continueScript and showDialog reach the pane handler. Whatever it sets in them goes
        // back to the control.
        if (auto handler = IPaneBrowser::OnScriptError) handler(*this, continueScript, showDialog);
    };
}

void TMyWebBrowser::SetVisible(bool visible) {
    THostedWB::SetVisible(visible);
    SetOleVisible(visible);
}

void TMyWebBrowser::Navigate(const std::wstring& url) { THostedWB::Navigate(url); }
long TMyWebBrowser::ReadyState() { return THostedWB::ReadyState(); }
std::string TMyWebBrowser::LocationURL() { return THostedWB::LocationURL(); }

std::unique_ptr<IPaneBody> TMyWebBrowser::Body() {
    velfw::ComPtr<IHTMLDocument2> html = HtmlDocument();
    velfw::ComPtr<IHTMLElement> body;
    const HRESULT hr = html->get_body(body.Out());
    if (FAILED(hr)) velfw::RaiseOleError("Reading the document's body", hr);
    if (!body) throw velfw::Exception("The document has no body");
    // A body without IHTMLElement2 still gives a body object, but its HasScrollInfo is false.
    return std::make_unique<TElementBody>(body.As<IHTMLElement2>());
}

void TMyWebBrowser::Detach() {
    // Clearing the handlers first means the forwarding lambdas, which check them on every event,
    // do nothing from here on.
    IPaneBrowser::OnDocumentComplete = nullptr;
    IPaneBrowser::OnNavigateComplete2 = nullptr;
    IPaneBrowser::OnScriptError = nullptr;
    if (HandleAllocated()) ::ShowWindow(HandleOrNull(), SW_HIDE);
    // Removing the parent takes the control off the pane's panel, so that it can be freed later.
    SetParent(nullptr);
}

std::unique_ptr<IPaneBrowser> MakeHostedPaneBrowser() { return std::make_unique<TMyWebBrowser>(); }

}  // namespace browser
