// Message boxes through the seam: the buttons, default and icon a type asks for, and the answer
// the caller gets for each button and for closing the box.
#include "DrawingTestApp.h"

#include "platform/core/ModuleState.h"
#include "platform/ui/MessageBox.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QTimer>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace {

using testing_support::DrawingTest;

class MessageBoxes : public DrawingTest {
protected:
    void TearDown() override
    {
        // The handlers refer to locals of the finished test, and the tests that install none need
        // the real path, so the seam is emptied before the base class cleans up.
        detail::SetMessageBoxHandler({});
        DrawingTest::TearDown();
    }
};

TEST_F(MessageBoxes, TypesGiveButtonsDefaultsAndIcons)
{
    // type, the buttons in order, the default, what closing answers, the icon (Win32's MB_ values)
    struct Case {
        UINT type;
        // A type whose button bits name no known set, such as 0xE, gets OK alone.
        std::vector<int> buttons;
        // MB_DEFBUTTON2 on Yes/No picks the second button, IDNO. MB_DEFBUTTON3 on the same two
        // buttons points past the end, so the default falls back to the first, IDYES.
        int defaultButton;
        // Cancel where the box has it; otherwise OK for a lone OK, No for Yes/No and Abort for
        // Abort/Retry/Ignore.
        int closeResult;
        detail::MessageBoxIcon icon;
    };
    using Icon = detail::MessageBoxIcon;
    const Case cases[] = {
        { MB_OK, { IDOK }, IDOK, IDOK, Icon::None },
        { 0x30, { IDOK }, IDOK, IDOK, Icon::Warning },
        { MB_OKCANCEL | MB_ICONQUESTION, { IDOK, IDCANCEL }, IDOK, IDCANCEL, Icon::Question },
        { MB_YESNO | MB_DEFBUTTON2, { IDYES, IDNO }, IDNO, IDNO, Icon::None },
        { MB_YESNO | MB_DEFBUTTON3, { IDYES, IDNO }, IDYES, IDNO, Icon::None },
        { MB_YESNOCANCEL | MB_DEFBUTTON3 | MB_ICONERROR, { IDYES, IDNO, IDCANCEL }, IDCANCEL, IDCANCEL, Icon::Error },
        { MB_ABORTRETRYIGNORE, { IDABORT, IDRETRY, IDIGNORE }, IDABORT, IDABORT, Icon::None },
        { MB_RETRYCANCEL | MB_ICONINFORMATION, { IDRETRY, IDCANCEL }, IDRETRY, IDCANCEL, Icon::Information },
        { 0xE, { IDOK }, IDOK, IDOK, Icon::None },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type 0x" << std::hex << c.type);
        // Called directly, so this test needs neither a handler nor a box.
        const detail::MessageBoxRequest request = detail::DescribeMessageBox(c.type);
        EXPECT_EQ(request.buttons, c.buttons);
        EXPECT_EQ(request.defaultButton, c.defaultButton);
        EXPECT_EQ(request.closeResult, c.closeResult);
        EXPECT_EQ(request.icon, c.icon);
    }
}

TEST_F(MessageBoxes, AnswersComeBackAsButtonIds)
{
    // type, what the user does (a button's ID, 0 for closing the box), what the caller gets
    struct Case {
        UINT type;
        // An ID the box has no button for is treated like closing: IDCANCEL on a Yes/No box comes
        // back as IDNO.
        int answer;
        int result;
    };
    const Case cases[] = {
        { MB_OK, IDOK, IDOK },
        { MB_OK, 0, IDOK },
        { MB_OKCANCEL, IDOK, IDOK },
        { MB_OKCANCEL, 0, IDCANCEL },
        { MB_YESNO, IDYES, IDYES },
        { MB_YESNO, 0, IDNO },
        { MB_YESNO, IDCANCEL, IDNO },
        { MB_YESNOCANCEL, IDNO, IDNO },
        { MB_YESNOCANCEL, 0, IDCANCEL },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << ", answer " << c.answer);
        detail::SetMessageBoxHandler([&](const detail::MessageBoxRequest&) { return c.answer; });
        EXPECT_EQ(MessageBox(nullptr, "text", "caption", c.type), c.result);
    }
}

TEST_F(MessageBoxes, TextsAreShownConverted)
{
    std::vector<detail::MessageBoxRequest> shown;
    detail::SetMessageBoxHandler([&](const detail::MessageBoxRequest& r) {
        shown.push_back(r);
        return IDOK;
    });
    // These bytes are read in the code page in force at the start, Big5. The second byte of the
    // caption, 0x78, is an ASCII letter on its own, so the pair must be converted as one
    // character.
    MessageBox(nullptr, "\xa4\xa4\xa4\xe5", "\xa5\x78", MB_OK);
    // Must come between the two calls: the next text is the same two characters in GBK bytes,
    // which would convert to something else under the first code page.
    ASSERT_TRUE(SetProcessCodePage(CP_GBK));
    MessageBox(nullptr, "\xd6\xd0\xce\xc4", nullptr, MB_OK);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].textUtf8, "中文");
    EXPECT_EQ(shown[0].captionUtf8, "台");
    EXPECT_EQ(shown[1].textUtf8, "中文");
    // A null caption is replaced by this default instead of being shown empty.
    EXPECT_EQ(shown[1].captionUtf8, "Error");
}

TEST_F(MessageBoxes, MissingPromptShowsNothing)
{
    int calls = 0;
    detail::SetMessageBoxHandler([&](const detail::MessageBoxRequest&) {
        ++calls;
        return IDOK;
    });
    // No string is found for this ID, so the call gives 0, which is no button's ID, and never asks
    // the handler.
    EXPECT_EQ(AfxMessageBox(0xFFF0u, MB_OK), 0);
    EXPECT_EQ(calls, 0);
    // Proves the handler is reachable from AfxMessageBox, so the count of zero above means
    // something.
    EXPECT_EQ(AfxMessageBox("shown", MB_OKCANCEL), IDOK);
    EXPECT_EQ(calls, 1);
}

TEST_F(MessageBoxes, NoRealBoxOffTheGuiThread)
{
    // Starts at a value the call should not give, so that 0 can only come from MessageBox having
    // returned it.
    int result = -1;
    // No handler is installed here, so the call takes the path to a real box. The main thread sits
    // in join and runs no events, so the call must return without waiting for it.
    std::thread([&] { result = MessageBox(nullptr, "text", "caption", MB_OK); }).join();
    EXPECT_EQ(result, 0);
}

// Button captions of a module of this test, in both languages.
constexpr StringResource kTraditional[] = {
    { IDS_MESSAGE_BOX_OK, "確定" }, { IDS_MESSAGE_BOX_CANCEL, "取消" }, { IDS_MESSAGE_BOX_YES, "是(&Y)" }, { IDS_MESSAGE_BOX_NO, "否(&N)" },
};
// Only the OK caption differs from the traditional table (确定 against 確定), so the rows with an OK
// button are the ones that tell which language was used.
constexpr StringResource kSimplified[] = {
    { IDS_MESSAGE_BOX_OK, "确定" }, { IDS_MESSAGE_BOX_CANCEL, "取消" }, { IDS_MESSAGE_BOX_YES, "是(&Y)" }, { IDS_MESSAGE_BOX_NO, "否(&N)" },
};
const ResourceModule kCaptionModule { "captions", { kTraditional, kSimplified } };
AFX_MODULE_STATE g_captionModule { &kCaptionModule };

TEST_F(MessageBoxes, RealBoxShowsTheCaptionsOfTheProcesssLanguage)
{
    // columns: code page, button set, the captions on the box, the one the user presses, the answer
    const struct {
        unsigned codePage;
        UINT type;
        // Listed in the byte order of their UTF-8 text, not in the order on the box: 取消 (E5 8F)
        // comes before 否 (E5 90) and 是 (E6).
        std::vector<std::string> captions;
        const char* press;
        int answer;
    } cases[] = {
        { CP_BIG5, MB_YESNO, { "否(&N)", "是(&Y)" }, "否(&N)", IDNO },
        { CP_BIG5, MB_OKCANCEL, { "取消", "確定" }, "確定", IDOK },
        { CP_GBK, MB_YESNOCANCEL, { "取消", "否(&N)", "是(&Y)" }, "是(&Y)", IDYES },
        { CP_GBK, MB_OK, { "确定" }, "确定", IDOK },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "code page " << c.codePage << ", type " << c.type);
        ASSERT_TRUE(SetProcessCodePage(c.codePage));
        std::vector<std::string> seen;
        // MessageBox blocks until the box is closed, so the press is queued first and runs from
        // the event loop inside that call.
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (box == nullptr)
                return;
            QAbstractButton* pressed = nullptr;
            for (QAbstractButton* button : box->buttons()) {
                // The text keeps its & mnemonic mark, so the captions in the table must carry it
                // too.
                seen.push_back(button->text().toStdString());
                if (seen.back() == c.press)
                    pressed = button;
            }
            // Without the wanted button the box is still closed, so the test fails on the checks
            // below rather than hanging in MessageBox.
            if (pressed != nullptr)
                pressed->click();
            else
                box->reject();
        });
        const int answer = MessageBox(nullptr, "text", "caption", c.type);
        // The order of buttons() is up to Qt's layout, so sorting leaves only the set of captions
        // to compare.
        std::sort(seen.begin(), seen.end());
        EXPECT_EQ(seen, c.captions);
        EXPECT_EQ(answer, c.answer);
    }
}

} // namespace
