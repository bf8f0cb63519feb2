// The native layer's calls that show something on a phone, shown by the desktop.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/backend/sdl/DesktopPresenter.h"
#include "engine/backend/sdl/PresentingNativeActivity.h"
#include "engine/core/Log.h"
#include "engine/native/NativeInbox.h"
#include "engine/native/RecordingNativeActivity.h"

namespace {

using engine::NativeArg;
using engine::sdl::DesktopPresenter;

// The presenter with a native layer in front of it, wired as one unit. Calls go in through native,
// which shows them on the presenter and passes them on to the recording activity. The order of the
// members matters: native is declared last and so destroyed first, before the presenter and inbox
// it works with.
struct Desktop {
    engine::NativeInbox inbox;
    DesktopPresenter presenter{nullptr};
    // Not owned: it points into native and is valid only as long as native lives.
    engine::RecordingNativeActivity* recording = nullptr;
    std::unique_ptr<engine::sdl::PresentingNativeActivity> native;

    Desktop() {
        auto inner = std::make_unique<engine::RecordingNativeActivity>(inbox);
        // The pointer has to be taken before the move, which leaves inner empty.
        recording = inner.get();
        native = std::make_unique<engine::sdl::PresentingNativeActivity>(std::move(inner), presenter);
    }
    // A full press and release at one point, as buttons need both halves of a click.
    void tap(engine::Vec2 p) {
        presenter.handlePointer(p, true);
        presenter.handlePointer(p, false);
    }
};

TEST(DesktopPresenter, ToastsShowInTurnAndEveryCallIsStillRecorded) {
    Desktop desktop;
    engine::LogCapture log;
    desktop.native->call("ShowToast", {std::string("提现成功")});
    desktop.native->call("ShowToast", {std::string("再来一次")});
    desktop.native->call("GetIMEI", {107});
    // GetIMEI shows nothing on the desktop, yet it is counted like the two toasts.
    EXPECT_EQ(desktop.recording->calls().size(), 3u);
    EXPECT_EQ(desktop.presenter.currentToast(), "提现成功");
    EXPECT_TRUE(log.contains("提现成功"));
    // Just over one toast's time ends the first and brings up the second, which then gets a full
    // turn of its own.
    desktop.presenter.update(DesktopPresenter::kToastSeconds + 0.01f);
    EXPECT_EQ(desktop.presenter.currentToast(), "再来一次");
    desktop.presenter.update(NAN);  // a broken timer changes nothing
    EXPECT_EQ(desktop.presenter.currentToast(), "再来一次");
    desktop.presenter.update(DesktopPresenter::kToastSeconds + 0.01f);
    EXPECT_FALSE(desktop.presenter.currentToast());
}

TEST(DesktopPresenter, UniversalDialogButtons) {
    struct Case {
        const char* what;
        bool exitFlag;
        bool pressConfirm;
        bool exits;
    };
    // Only confirming with the exit flag set may end the app; each of the two conditions is also
    // tried without the other.
    const Case cases[] = {
        {"confirm with exit closes the app", true, true, true},
        {"cancel with exit keeps it", true, false, false},
        {"confirm without exit keeps it", false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Desktop desktop;
        desktop.native->call("ShowUniversalDialog", {std::string("健康游戏提示"), std::string("休息一下吧"),
                                                     std::string("取消"), std::string("退出"), c.exitFlag});
        ASSERT_TRUE(desktop.presenter.dialogOpen());
        // The pair holds cancel first and confirm second, laid out for a screen of 450 by 800.
        auto buttons = desktop.presenter.dialogButtons({450, 800});
        ASSERT_TRUE(buttons);
        desktop.tap({5, 5});  // outside both buttons: the dialog stays
        EXPECT_TRUE(desktop.presenter.dialogOpen());
        desktop.tap(c.pressConfirm ? buttons->second.center() : buttons->first.center());
        EXPECT_FALSE(desktop.presenter.dialogOpen());
        EXPECT_EQ(desktop.presenter.exitRequested(), c.exits);
    }
}

TEST(DesktopPresenter, CallsOfTheWrongShapeShowNothing) {
    Desktop desktop;
    engine::LogCapture log;
    // Arguments are missing, too few, or numbers where text is expected. Such a call must be
    // logged and otherwise ignored, not crash on a bad conversion.
    const std::vector<std::pair<std::string, std::vector<NativeArg>>> calls = {
        {"ShowToast", {}},
        {"ShowToast", {42}},
        {"ShowUniversalDialog", {std::string("only a title")}},
        {"ShowWebviewDialog", {std::string("协议")}},
        {"CopyTextToClipboard", {110}},
    };
    for (auto& [method, args] : calls) desktop.native->call(method, args);
    EXPECT_FALSE(desktop.presenter.currentToast());
    EXPECT_FALSE(desktop.presenter.dialogOpen());
    EXPECT_FALSE(desktop.presenter.exitRequested());
    // Recording does not depend on the shape of the arguments, so the refused calls are counted
    // too.
    EXPECT_EQ(desktop.recording->calls().size(), calls.size());
    EXPECT_TRUE(log.contains("unexpected arguments"));
    // A well-formed call does set the flag, which gives the earlier check for false its meaning.
    desktop.native->call("ExitApplication", {});
    EXPECT_TRUE(desktop.presenter.exitRequested());
}

TEST(DesktopPresenter, OnlyWebLinksGoToTheBrowser) {
    struct Case {
        const char* url;
        bool openable;
    };
    // Only the two web schemes pass, and only at the very start of the text. A space, a line break
    // or a leading dash is refused even when the rest looks like a web link.
    const Case cases[] = {
        {"https://example.com/agreement.html", true},
        {"http://127.0.0.1:8080/privacy?a=1&b=2", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"https://example.com/ --new-window", false},
        {"https://example.com/\n", false},
        {"-https://example.com", false},
        {"", false},
    };
    for (const Case& c : cases) EXPECT_EQ(DesktopPresenter::isOpenableUrl(c.url), c.openable) << c.url;

    Desktop desktop;
    engine::LogCapture log;
    // The same rule holds for a call coming through the native layer: the page is refused and the
    // refusal logged.
    desktop.native->call("ShowWebviewDialog", {std::string("用户协议"), std::string("file:///etc/passwd")});
    EXPECT_TRUE(log.contains("不打开"));
}

TEST(DesktopPresenter, PagesAskedForByTitleOpenTheirKnownAddress) {
    // No browser is started here: with no xdg-open on the PATH the presenter only logs the address.
    const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
    // PATH belongs to the whole process, so the old value was copied to a string first; the
    // pointer from getenv may not survive this call.
    setenv("PATH", "/nonexistent", 1);
    engine::NativeInbox inbox;
    DesktopPresenter presenter{nullptr};
    // The third argument maps page titles to addresses and is consulted when a call brings an
    // empty address.
    engine::sdl::PresentingNativeActivity native(std::make_unique<engine::RecordingNativeActivity>(inbox),
                                                 presenter,
                                                 {{"隐私政策", "https://127.0.0.1:4321/policy.html"}});
    engine::LogCapture log;
    native.call("ShowWebviewDialog", {std::string("隐私政策"), std::string("")});
    EXPECT_TRUE(log.contains("网页 隐私政策: https://127.0.0.1:4321/policy.html"));
    // An address given wins over the known one; a title nobody knows still opens nothing.
    native.call("ShowWebviewDialog", {std::string("隐私政策"), std::string("https://example.com/p")});
    EXPECT_TRUE(log.contains("网页 隐私政策: https://example.com/p"));
    native.call("ShowWebviewDialog", {std::string("用户协议"), std::string("")});
    EXPECT_TRUE(log.contains("网页 用户协议 不打开"));
    // The checks above are EXPECTs, which carry on after a failure, so this line is reached and
    // later tests get their PATH back.
    setenv("PATH", path.c_str(), 1);
}

}  // namespace
