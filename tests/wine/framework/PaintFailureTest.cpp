/*
 * Checks that an exception thrown from a form's OnPaint is reported through the application's
 * message box once, and is reported again only after a paint has succeeded in between. SetUp swaps
 * the message box for a lambda that records each report and, for the first four reports, keeps
 * serving messages, so the still-invalid form can repaint and fail again while the report is up.
 * Repaint invalidates, paints at once, then serves messages for a while.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Forms.h"
#include "MessagePump.h"
#include "TestText.h"
#include "WideText.h"

using namespace velfw;

namespace {

class PaintFailure : public ::testing::Test {
protected:
    void SetUp() override {
        InitFormsUnit();
        // Stands for the report's box, which serves messages while it is up:
        // the failing paint gets its chance to come back.
        Application->MessageBoxFunction = [this](HWND, const std::u8string& text, const std::u8string&, UINT) {
            reports.push_back(testing_support::Utf8ToAnsi(text));
            // Serving stops once five reports exist, which bounds nested reports if each served
            // paint failed and was reported inside the last one.
            if (reports.size() < 5) testing_support::PumpFor(50);
            return IDOK;
        };
        form = new TForm(nullptr);
        form->SetBounds(30, 30, 200, 150);
        form->OnPaint = [this](TObject*) {
            ++paints;
            if (failing) throw Exception("Cannot draw");
        };
        form->Show();
    }
    void TearDown() override {
        delete form;
        DoneFormsUnit();
    }
    void Repaint() {
        form->Invalidate();
        form->Update();
        testing_support::PumpFor(20);
    }
    TForm* form = nullptr;
    bool failing = true;
    int paints = 0;
    std::vector<std::string> reports;
};

}  // namespace

TEST_F(PaintFailure, IsReportedOnceUntilAPaintSucceeds) {
    for (int i = 0; i < 4; ++i) Repaint();
    EXPECT_GE(paints, 4);
    // Four failing repaints give a single report, and the exception's text arrives with a full
    // stop added.
    EXPECT_EQ(reports, std::vector<std::string>{"Cannot draw."});
    // The region was made valid: nothing keeps asking for paints.
    EXPECT_FALSE(::GetUpdateRect(form->Handle(), nullptr, FALSE));
    EXPECT_EQ(form->Canvas().Handle(), nullptr) << "the canvas does not keep the ended paint's DC";

    // One good paint resets the state, so the next two failures count as one new report, making
    // two in all.
    failing = false;
    Repaint();
    failing = true;
    Repaint();
    Repaint();
    EXPECT_EQ(reports.size(), 2u) << "a new failure after a good paint is reported again, once";
}
