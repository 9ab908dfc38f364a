/*
 * Builds the About dialog in code: a white button panel at the bottom, and a client panel holding
 * a silver title box with the product name and version, plus a clickable icon and link label that
 * both open the product site. Captions that depend on the running program (the site, the version,
 * and the tray icon's hint as title) are filled on each activation, not at construction.
 * TClickLabel turns a static control's click notification into the label's Click.
 */
#include "KAVIstAbout.h"

#include "Globals.h"
#include "KAVIstp.h"
#include "SysUtils.h"
#include "WinHandles.h"

namespace tray {

void TClickLabel::CreateParams(velfw::TCreateParams& p) {
    velfw::TLabel::CreateParams(p);
    // SS_NOTIFY makes the static control send STN_CLICKED to its parent, which reaches the label
    // as CN_COMMAND.
    p.Style |= SS_NOTIFY;
}

void TClickLabel::WndProc(velfw::TMessage& m) {
    if (m.Msg == velfw::CN_COMMAND && HIWORD(m.WParam) == STN_CLICKED) {
        // A click is consumed here and does not reach the base window procedure.
        Click();
        return;
    }
    velfw::TLabel::WndProc(m);
}

TIconImage::TIconImage(velfw::TComponent* owner) : velfw::TWinControl(owner) { SetBounds(0, 0, 32, 32); }

void TIconImage::Paint(velfw::TCanvas& canvas) {
    // The icon is loaded at 32x32 on every paint and released after drawing. A missing resource
    // draws nothing.
    velfw::UniqueIcon icon(
        static_cast<HICON>(::LoadImageA(::GetModuleHandleA(nullptr), "MAINICON", IMAGE_ICON, 32, 32, LR_DEFAULTCOLOR)));
    if (icon) canvas.DrawIcon(0, 0, icon.get());
}

namespace {

// A label sizes itself to its text once it has a window; until then it has a
// label's size.
template <typename T>
T* PlaceLabel(Tabout* form, velfw::TWinControl* parent, const char* name, const char* text, int left, int top,
              const char* font, int points, velfw::TColor color, unsigned style) {
    auto* label = velfw::PlaceControl<T>(form, parent, name, left, top, 65, 17);
    label->Font().Set(font, points, style, color);
    label->SetCaption(text);
    return label;
}

}  // namespace

Tabout::Tabout(velfw::TComponent* owner) : velfw::TForm(owner) {
    // Loading is bracketed so that the controls are placed and named as a whole before the form
    // finishes loading.
    BeginLoading();
    Name = "about";
    BorderStyle = velfw::TFormBorderStyle::bsDialog;
    BorderIcons = 0;  // closed by its button only
    Position = velfw::TPosition::poScreenCenter;
    SetCaption("About");
    SetBounds(300, 200, 281, 253);
    Font().Set("Arial", 9);  // 12 pixels

    Panel1 = velfw::PlaceControl<velfw::TPanel>(this, this, "Panel1", 0, 0, 185, 41);
    Panel1->SetAlign(velfw::TAlign::alBottom);
    Panel1->SetBevelOuter(velfw::TPanelBevel::bvNone);
    Panel1->SetColor(velfw::clWhite);

    BitBtn1 = velfw::PlaceControl<velfw::TButton>(this, Panel1, "BitBtn1", 100, 5, 80, 30);
    BitBtn1->SetCaption("OK");
    BitBtn1->Default = true;
    BitBtn1->ModalResult = velfw::mrOk;

    Panel2 = velfw::PlaceControl<velfw::TPanel>(this, this, "Panel2", 0, 0, 185, 41);
    Panel2->SetAlign(velfw::TAlign::alClient);
    Panel2->SetBevelInner(velfw::TPanelBevel::bvLowered);
    Panel2->SetColor(velfw::clWhite);

    Panel3 = velfw::PlaceControl<velfw::TPanel>(this, Panel2, "Panel3", 8, 8, 185, 58);
    Panel3->SetColor(velfw::clSilver);

    Label3 = PlaceLabel<velfw::TLabel>(this, Panel3, "Label3", "Velunor", 8, 6, "Times New Roman", 12, velfw::clBlack,
                                       velfw::fsItalic | velfw::fsUnderline);
    Label1 = PlaceLabel<velfw::TLabel>(this, Panel3, "Label1", "Version: (1.0.0.1)", 8, 32, "Times New Roman", 10,
                                       velfw::clBlack, 0);
    // The link label starts empty; FormActivate gives it the site text.
    Label5 = PlaceLabel<TClickLabel>(this, Panel2, "Label5", "", 56, 150, "MS Sans Serif", 8, velfw::clNavy,
                                     velfw::fsUnderline);
    Label5->OnClick = [this](velfw::TObject* s) { ClickWWW(s); };

    Image2 = velfw::PlaceControl<TIconImage>(this, Panel2, "Image2", 16, 140, 32, 32);
    // Clicking the icon does the same as clicking the link.
    Image2->OnClick = [this](velfw::TObject* s) { ClickWWW(s); };

    OnActivate = [this](velfw::TObject* s) { FormActivate(s); };
    EndLoading();
}

void Tabout::FormActivate(velfw::TObject*) {
    // Set on each activation, so a changed version or hint shows the next time the dialog is
    // opened.
    Label5->SetCaption(kProductSite);
    Label1->SetCaption("Version: " + GetVersion());
    // Without the main form, the title stays "About".
    if (Form1) SetCaption(Form1->KxTrayIcon1->Hint());
}

void Tabout::ClickWWW(velfw::TObject*) {
    if (ShellStart) ShellStart("http://" + velfw::Trim(Label5->Caption()), "", SW_SHOW);
}

std::string Tabout::GetVersion() {
    try {
        // Any exception from reading the version leaves the label reading just "Version: ".
        return globals::GetVersionText();
    } catch (...) {
        // A build without version information shows no number.
        return std::string();
    }
}

}  // namespace tray
