/*
 * A scripted HTML document, together with the window and body it hands out, all sharing one TPage
 * through shared_ptr. The host reaches the window through get_parentWindow and the body through
 * get_body, and each read is logged to the page's browser. The window's event property holds a
 * script-error event object only between BeginScriptError and EndScriptError. At any other time it
 * reports none. The body reads and writes the page's scroll position and asks the page's painter
 * window to repaint, so that what the host scrolls shows up on screen.
 */
#include "ScriptedDocument.h"

#include <algorithm>
#include <cwchar>

#include "ControlLog.h"
#include "WideText.h"

namespace scripted {

namespace {

// These names are passed to DispatchVtable together with the matching interface, one for each kind
// of vtable built here.
inline constexpr char kDocumentName[] = "IHTMLDocument2";
inline constexpr char kWindowName[] = "IHTMLWindow2";
inline constexpr char kEventName[] = "IHTMLEventObj";
inline constexpr char kElementName[] = "IHTMLElement";
inline constexpr char kElement2Name[] = "IHTMLElement2";

// ---- the event object of a script error

// The five properties a host reads, by name as the page's script would
// (the names' letter case does not matter there).
struct ErrorProperty {
    const wchar_t* Name;
    DISPID Id;
};
// The ids are the ones TScriptErrorEvent::Invoke switches on. The lookup ignores case, so
// "ERRORLINE" also finds 1.
constexpr ErrorProperty kErrorProperties[] = {
    {L"errorLine", 1}, {L"errorCharacter", 2}, {L"errorCode", 3}, {L"errorMessage", 4}, {L"errorUrl", 5}};

class TScriptErrorEvent final : public TScriptedObject {
public:
    explicit TScriptErrorEvent(std::shared_ptr<TPage> page)
        : event_(MakeFace<IHTMLEventObj>(Vtbl(), this)), page_(std::move(page)) {}

    IHTMLEventObj* Event() { return &event_.iface; }

    // Only a single-name lookup is accepted, so a request that also names arguments gets
    // E_INVALIDARG. Each asked name is logged before the lookup, so an unknown name still appears
    // in the log before DISP_E_UNKNOWNNAME comes back.
    HRESULT IdsOfNames(LPOLESTR* names, UINT count, DISPID* ids) override {
        if (!names || !ids || count != 1 || !names[0]) return E_INVALIDARG;
        Log(page_->Browser, "event property " + velfw::WideToAnsi(names[0]));
        for (const ErrorProperty& p : kErrorProperties)
            if (_wcsicmp(p.Name, names[0]) == 0) {
                ids[0] = p.Id;
                return S_OK;
            }
        ids[0] = DISPID_UNKNOWN;
        return DISP_E_UNKNOWNNAME;
    }

    HRESULT Invoke(DISPID id, WORD flags, DISPPARAMS*, VARIANT* result) override {
        // Only property gets are answered. A method call, a put or a null result gets
        // DISP_E_MEMBERNOTFOUND before result is touched.
        if (!(flags & DISPATCH_PROPERTYGET) || !result) return DISP_E_MEMBERNOTFOUND;
        ::VariantInit(result);
        switch (id) {
            case 1:  // errorLine
            case 2:  // errorCharacter
            case 3:  // errorCode
                result->vt = VT_I4;
                // Fixed values: errorLine 12, errorCharacter 5, errorCode 0.
                result->lVal = id == 1 ? 12 : id == 2 ? 5 : 0;
                return S_OK;
            case 4:
                result->vt = VT_BSTR;
                result->bstrVal = NewBstr("'scripted' is undefined");
                return S_OK;
            case 5:
                result->vt = VT_BSTR;
                // The address is read from the shared page at each call, so it is whatever address
                // the page holds at that moment.
                result->bstrVal = NewBstr(page_->Address);
                return S_OK;
            default: return DISP_E_MEMBERNOTFOUND;
        }
    }

protected:
    void* Find(REFIID iid) override {
        if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDispatch) || IsEqualIID(iid, IID_IHTMLEventObj))
            return &event_.iface;
        return nullptr;
    }

private:
    static const IHTMLEventObjVtbl& Vtbl() {
        // No slot is replaced, so the error properties are reached only by name through IdsOfNames
        // and Invoke.
        return DispatchVtable<IHTMLEventObj, kEventName>([](IHTMLEventObjVtbl&) {});
    }

    Face<IHTMLEventObj> event_;
    std::shared_ptr<TPage> page_;
};

}  // namespace

// ---- the window

class TScriptedWindow final : public TScriptedObject {
public:
    explicit TScriptedWindow(std::shared_ptr<TPage> page)
        : window_(MakeFace<IHTMLWindow2>(Vtbl(), this)), page_(std::move(page)) {}

    IHTMLWindow2* Window() { return &window_.iface; }
    // An empty Ref clears the event, which is what EndScriptError passes.
    void SetEvent(Ref<IHTMLEventObj> event) { event_ = std::move(event); }

    // Outside a script error's report there is no event: S_OK and none.
    HRESULT GetEvent(IHTMLEventObj** event) {
        if (!event) return E_POINTER;
        Log(page_->Browser, event_ ? "window event" : "window event none");
        *event = event_.NewReference();
        return S_OK;
    }

protected:
    void* Find(REFIID iid) override {
        // Because IHTMLWindow2 derives from IHTMLFramesCollection2, the same interface pointer
        // answers both.
        if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDispatch) ||
            IsEqualIID(iid, IID_IHTMLFramesCollection2) || IsEqualIID(iid, IID_IHTMLWindow2))
            return &window_.iface;
        return nullptr;
    }

private:
    static HRESULT STDMETHODCALLTYPE GetEventSlot(IHTMLWindow2* self, IHTMLEventObj** event) {
        // OwnerOf recovers the TScriptedWindow from the interface pointer the host called through.
        return Guarded([&] { return OwnerOf<TScriptedWindow>(self).GetEvent(event); });
    }
    static const IHTMLWindow2Vtbl& Vtbl() {
        // Only get_event is replaced. Every other window slot stays as DispatchVtable fills it.
        return DispatchVtable<IHTMLWindow2, kWindowName>([](IHTMLWindow2Vtbl& v) { v.get_event = GetEventSlot; });
    }

    Face<IHTMLWindow2> window_;
    std::shared_ptr<TPage> page_;
    Ref<IHTMLEventObj> event_;
};

// ---- the body

namespace {

class TScriptedBody final : public TScriptedObject {
public:
    explicit TScriptedBody(std::shared_ptr<TPage> page)
        : element_(MakeFace<IHTMLElement>(ElementVtbl(), this)),
          element2_(MakeFace<IHTMLElement2>(Element2Vtbl(), this)),
          page_(std::move(page)) {}

    IHTMLElement* Element() { return &element_.iface; }

    // Each getter passes its value through here, so the log records the exact value handed to the
    // host.
    long Read(const char* what, long value) {
        Log(page_->Browser, std::string("body ") + what + " " + std::to_string(value));
        return value;
    }
    void SetScrollTop(long asked) {
        // The asked position is clamped to the range from 0 to LastScrollTop(). For example, -20
        // is stored as 0, and anything past the last position is stored as that last position. The
        // log then shows both the asked and the stored value.
        page_->ScrollTop = std::clamp(asked, 0L, page_->LastScrollTop());
        Log(page_->Browser, "body setScrollTop " + std::to_string(asked) + " -> " + std::to_string(page_->ScrollTop));
        // Invalidating the painter window makes the page's lines move to the new scroll position.
        // Without a painter, only the stored value changes.
        if (page_->Painter) ::InvalidateRect(page_->Painter, nullptr, TRUE);
    }

protected:
    void* Find(REFIID iid) override {
        if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDispatch) || IsEqualIID(iid, IID_IHTMLElement))
            return &element_.iface;
        // A body without scroll information (another kind of document) has
        // no second element interface.
        if (IsEqualIID(iid, IID_IHTMLElement2) && page_->Rule.Body != browser::TStandInBodyKind::NoScroll)
            return &element2_.iface;
        return nullptr;
    }

private:
    static TScriptedBody& Of(IHTMLElement2* self) { return OwnerOf<TScriptedBody>(self); }
    static HRESULT STDMETHODCALLTYPE GetScrollTop(IHTMLElement2* self, LONG* p) {
        // A null out pointer is rejected before the body is looked up.
        if (!p) return E_POINTER;
        return Guarded([&] {
            TScriptedBody& b = Of(self);
            *p = b.Read("scrollTop", b.page_->ScrollTop);
            return S_OK;
        });
    }
    static HRESULT STDMETHODCALLTYPE PutScrollTop(IHTMLElement2* self, LONG v) {
        return Guarded([&] {
            Of(self).SetScrollTop(v);
            return S_OK;
        });
    }
    static HRESULT STDMETHODCALLTYPE GetScrollHeight(IHTMLElement2* self, LONG* p) {
        if (!p) return E_POINTER;
        return Guarded([&] {
            TScriptedBody& b = Of(self);
            *p = b.Read("scrollHeight", b.page_->ScrollHeight());
            return S_OK;
        });
    }
    static HRESULT STDMETHODCALLTYPE GetClientHeight(IHTMLElement2* self, LONG* p) {
        if (!p) return E_POINTER;
        return Guarded([&] {
            TScriptedBody& b = Of(self);
            *p = b.Read("clientHeight", b.page_->Rule.ClientHeight);
            return S_OK;
        });
    }
    static const IHTMLElementVtbl& ElementVtbl() {
        return DispatchVtable<IHTMLElement, kElementName>([](IHTMLElementVtbl&) {});
    }
    static const IHTMLElement2Vtbl& Element2Vtbl() {
        return DispatchVtable<IHTMLElement2, kElement2Name>([](IHTMLElement2Vtbl& v) {
            // Only these four slots are replaced. The other IHTMLElement2 slots keep what
            // DispatchVtable puts there.
            v.get_scrollTop = GetScrollTop;
            v.put_scrollTop = PutScrollTop;
            v.get_scrollHeight = GetScrollHeight;
            v.get_clientHeight = GetClientHeight;
        });
    }

    Face<IHTMLElement> element_;
    Face<IHTMLElement2> element2_;
    std::shared_ptr<TPage> page_;
};

// The vtable needs plain STDMETHODCALLTYPE functions, so these forward to the document's member
// functions.
HRESULT STDMETHODCALLTYPE DocumentGetBody(IHTMLDocument2* self, IHTMLElement** body) {
    return Guarded([&] { return OwnerOf<TScriptedDocument>(self).GetBody(body); });
}

HRESULT STDMETHODCALLTYPE DocumentGetParentWindow(IHTMLDocument2* self, IHTMLWindow2** window) {
    return Guarded([&] { return OwnerOf<TScriptedDocument>(self).GetParentWindow(window); });
}

const IHTMLDocument2Vtbl& DocumentVtbl() {
    return DispatchVtable<IHTMLDocument2, kDocumentName>([](IHTMLDocument2Vtbl& v) {
        v.get_body = DocumentGetBody;
        v.get_parentWindow = DocumentGetParentWindow;
    });
}

}  // namespace

// ---- the document

TScriptedDocument::TScriptedDocument(std::shared_ptr<TPage> page)
    : document_(MakeFace<IHTMLDocument2>(DocumentVtbl(), this)),
      page_(std::move(page)),
      window_(new TScriptedWindow(page_)) {}

// The constructor's new gave the document one reference to the window, which is dropped here. The
// window lives on if the host still holds a reference.
TScriptedDocument::~TScriptedDocument() { window_->Release(); }

void* TScriptedDocument::Find(REFIID iid) {
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDispatch) || IsEqualIID(iid, IID_IHTMLDocument) ||
        IsEqualIID(iid, IID_IHTMLDocument2))
        return &document_.iface;
    return nullptr;
}

void TScriptedDocument::BeginScriptError() {
    // Each call makes a fresh event object. Attach takes over its first reference, so the window
    // holds the only one, and any earlier event is released when it is replaced.
    auto* event = new TScriptErrorEvent(page_);
    window_->SetEvent(Ref<IHTMLEventObj>::Attach(event->Event()));
}

// After this, get_event logs "window event none" and returns a null event again.
void TScriptedDocument::EndScriptError() { window_->SetEvent({}); }

HRESULT TScriptedDocument::GetBody(IHTMLElement** body) {
    if (!body) return E_POINTER;
    *body = nullptr;
    // A rule with no body gives S_OK and a null body rather than an error.
    if (page_->Rule.Body == browser::TStandInBodyKind::None) {
        Log(page_->Browser, "document body none");
        return S_OK;
    }
    Log(page_->Browser, "document body");
    // The body is created on the first request and kept. Later calls hand out the same object with
    // one more reference, so scroll reads and writes all go to the same body.
    if (!body_) body_ = Ref<IHTMLElement>::Attach((new TScriptedBody(page_))->Element());
    *body = body_.NewReference();
    return S_OK;
}

HRESULT TScriptedDocument::GetParentWindow(IHTMLWindow2** window) {
    if (!window) return E_POINTER;
    *window = window_->Window();
    // The added reference belongs to the caller. The document keeps its own reference until its
    // destructor runs.
    window_->AddRef();
    return S_OK;
}

}  // namespace scripted
