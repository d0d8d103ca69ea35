// A dialog of a test template (registered with the process's own module state) that records what
// reaches its message map and its pre-translation, with a check box bound by DDX_Control.
#pragma once

#include "platform/ui/Controls.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/DialogTemplate.h"

#include <vector>

namespace testing_support {

// Provides a small dialog for tests, with its template and members that record what happens to it.
// RegisterTestTemplates has to run before a CTestDialog is created, because the dialog knows its
// template only by number. Messages enter through WindowProc, which notes the sender of a command
// before the message map calls the handlers. The handlers then append to public members, which a
// test reads directly.
inline constexpr UINT kTestDialogId = 9001;
inline constexpr int kLabelId = 10;
inline constexpr int kCheckId = 20;
inline constexpr int kApplyId = 30;
inline constexpr UINT kEndWith42 = WM_USER + 1;

inline constexpr DialogItemTemplate kTestItems[] = {
    { kLabelId, "STATIC", "名稱(&N):", WS_CHILD | WS_VISIBLE | SS_RIGHT | SS_CENTERIMAGE, 7, 7, 50, 12 },
    { kCheckId, "BUTTON", "勾選(&X)", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, 7, 24, 80, 10 },
    { kApplyId, "BUTTON", "套用(&A)", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 60, 60, 50, 14 },
    { static_cast<UINT>(IDOK), "BUTTON", "OK", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 115, 60, 50, 14 },
    { static_cast<UINT>(IDCANCEL), "BUTTON", "Cancel", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 170, 60, 50, 14 },
};

inline constexpr DialogTemplate kTestTemplates[] = {
    { kTestDialogId, LANG_TRADITIONAL_CHINESE, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_SETFONT, "測試對話框", "Sans", 9, 0, 0,
      227, 81, kTestItems },
};

// The function-local static registers the templates on the first call and keeps them registered
// until the process ends, so each test may call this without harm.
inline void RegisterTestTemplates()
{
    static const DialogTemplateRegistration registration { AfxGetAppModuleState(), kTestTemplates };
}

// Records the keys offered to it and can eat them.
class CRecordingButton : public CButton {
public:
    // Borrowed from the test and must outlive its use here. Null means that nothing is recorded.
    std::vector<MSG>* log {};
    BOOL eat {};

    BOOL PreTranslateMessage(MSG* msg) override
    {
        // Logged before the answer is given, so a message the button eats still shows up in the
        // log.
        if (log != nullptr)
            log->push_back(*msg);
        return eat;
    }
};

class CTestDialog : public CDialog {
public:
    CTestDialog() : CDialog(kTestDialogId) {}

    std::vector<UINT> messages;
    std::vector<CSize> sizes;
    std::vector<BOOL> shows;
    std::vector<MSG> offered;
    int applyClicks {};
    int checkClicks {};
    LPARAM applySender {};
    BOOL eatKeys {};
    // Makes the data exchange also bind control 99, an ID that no item of kTestItems has, to
    // exercise a failed binding.
    BOOL bindMissing {};
    CRecordingButton m_check;
    CStatic m_label;
    CStatic m_missing;

    BOOL PreTranslateMessage(MSG* msg) override
    {
        // Recorded first, so the list also holds messages that eatKeys then withholds from the
        // base class.
        offered.push_back(*msg);
        return eatKeys ? TRUE : CDialog::PreTranslateMessage(msg);
    }

protected:
    void DoDataExchange(CDataExchange* dx) override
    {
        DDX_Control(dx, kLabelId, m_label);
        DDX_Control(dx, kCheckId, m_check);
        if (bindMissing)
            DDX_Control(dx, 99, m_missing);
    }

    void OnApply()
    {
        ++applyClicks;
        // A click handler gets no arguments, so the sender comes from what WindowProc saved just
        // before.
        applySender = m_lastCommandSender;
    }
    void OnCheck() { ++checkClicks; }
    void OnSize(UINT type, int cx, int cy)
    {
        sizes.emplace_back(cx, cy);
        CDialog::OnSize(type, cx, cy);
    }
    void OnShowWindow(BOOL show, UINT status)
    {
        shows.push_back(show);
        CDialog::OnShowWindow(show, status);
    }
    void OnDestroy()
    {
        messages.push_back(WM_DESTROY);
        CDialog::OnDestroy();
    }
    LRESULT OnEndWith42(WPARAM, LPARAM)
    {
        EndDialog(42);
        return 0;
    }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // Must come before the base call, which runs the handlers: OnApply reads this value during
        // that call.
        if (message == WM_COMMAND)
            m_lastCommandSender = lParam;
        return CDialog::WindowProc(message, wParam, lParam);
    }

    DECLARE_MESSAGE_MAP()

private:
    LPARAM m_lastCommandSender {};
};

} // namespace testing_support
