// The wait that keeps the dialog alive while uwfmgr.exe runs, with a real window on this thread
// and a second thread that plays the rest of the world: it sends messages and posts user input
// while this thread waits.
#include "responsive_wait.h"
#include <windows.h>
#include <gtest/gtest.h>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr UINT kSentProbe = WM_APP + 1;   // sent: must be answered during the wait
constexpr UINT kPostedProbe = WM_APP + 2; // posted after the input: must be dispatched, in order
constexpr UINT kQuitProbe = WM_APP + 3;   // sent: asks the loop to end, as the last dialog's end does

// A window that records the messages that reach its procedure.
class RecordingWindow {
public:
    RecordingWindow() {
        WNDCLASSW wc{};
        wc.lpfnWndProc = Proc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"ResponsiveWaitTestWindow";
        RegisterClassW(&wc);
        hwnd = CreateWindowExW(0, wc.lpszClassName, L"wait test", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr,
                               nullptr, wc.hInstance, nullptr);
        current_ = this;
        postedSeen = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    }
    ~RecordingWindow() {
        DestroyWindow(hwnd);
        CloseHandle(postedSeen);
        current_ = nullptr;
    }

    HWND hwnd = nullptr;
    HANDLE postedSeen = nullptr;
    std::vector<UINT> received;  // only messages the test itself sends or posts
    bool waitCursorWhileAnswering = false;

private:
    static LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
        RecordingWindow* self = current_;
        if (self && (message == kSentProbe || message == kPostedProbe || message == WM_LBUTTONDOWN ||
                     message == WM_LBUTTONUP || message == WM_KEYDOWN || message == WM_CHAR ||
                     message == WM_SYSKEYDOWN || message == WM_NCLBUTTONDOWN || message == WM_SYSCOMMAND ||
                     message == WM_CLOSE || message == WM_TOUCH || message == WM_MOUSEWHEEL)) {
            self->received.push_back(message);
        }
        if (self && message == kSentProbe) {
            self->waitCursorWhileAnswering = GetCursor() == LoadCursorW(nullptr, IDC_WAIT);
            return 42;
        }
        if (self && message == kQuitProbe) {
            PostQuitMessage(static_cast<int>(wParam));
            return 0;
        }
        if (self && message == kPostedProbe) {
            SetEvent(self->postedSeen);
            return 0;
        }
        // Recorded is enough: the default handling of a close box press or a close would only get
        // in the way of a test that sees such input get through.
        if (self && !self->received.empty() && self->received.back() == message) return 0;
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
    static RecordingWindow* current_;
};
RecordingWindow* RecordingWindow::current_ = nullptr;

class ResponsiveWaitTest : public ::testing::Test {
protected:
    void TearDown() override {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        }
    }

    // As the save waits: inside a busy time, until `world`, run on a thread of its own, is done.
    static DWORD BusyWaitWhile(const std::function<void()>& world) {
        HANDLE done = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        std::thread thread([&] {
            world();
            SetEvent(done);
        });
        DWORD result;
        {
            const BusyScope busy;
            result = WaitAnswering(done, 30000);
        }
        thread.join();
        CloseHandle(done);
        return result;
    }

    RecordingWindow window;
};

TEST_F(ResponsiveWaitTest, AnswersAndDispatchesButDropsUserInputUntilTheObjectIsSignalled) {
    struct Input {
        UINT message;
        WPARAM wParam;
    };
    const Input input[] = {
        {WM_LBUTTONDOWN, MK_LBUTTON}, {WM_LBUTTONUP, 0},           {WM_MOUSEWHEEL, 0},
        {WM_KEYDOWN, VK_RETURN},      {WM_CHAR, L' '},             {WM_SYSKEYDOWN, VK_F4},
        {WM_NCLBUTTONDOWN, HTCLOSE},  {WM_SYSCOMMAND, SC_CLOSE},   {WM_CLOSE, 0},
        {WM_TOUCH, 1},
    };
    DWORD_PTR answer = 0;
    LRESULT answered = 0;
    bool postedSeen = false;
    const DWORD result = BusyWaitWhile([&] {
        answered = SendMessageTimeoutW(window.hwnd, kSentProbe, 0, 0, SMTO_NORMAL, 5000, &answer);
        for (const Input& i : input) PostMessageW(window.hwnd, i.message, i.wParam, 0);
        PostMessageW(window.hwnd, kPostedProbe, 0, 0);
        postedSeen = WaitForSingleObject(window.postedSeen, 10000) == WAIT_OBJECT_0;
    });

    EXPECT_EQ(result, static_cast<DWORD>(WAIT_OBJECT_0));
    EXPECT_NE(answered, 0) << "a message sent during the wait was not answered";
    EXPECT_EQ(answer, 42u);
    EXPECT_TRUE(postedSeen);
    EXPECT_TRUE(window.waitCursorWhileAnswering);
    EXPECT_EQ(window.received, (std::vector<UINT>{kSentProbe, kPostedProbe}));
    EXPECT_NE(GetCursor(), LoadCursorW(nullptr, IDC_WAIT)) << "the wait cursor outlived the busy time";
}

TEST_F(ResponsiveWaitTest, InputQueuedAfterTheLastWaitIsDroppedWhenTheBusyTimeEnds) {
    {
        const BusyScope busy;
        PostMessageW(window.hwnd, WM_LBUTTONDOWN, MK_LBUTTON, 0);
        PostMessageW(window.hwnd, WM_KEYDOWN, VK_SPACE, 0);
        PostMessageW(window.hwnd, kPostedProbe, 0, 0);
    }
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);

    EXPECT_EQ(window.received, std::vector<UINT>{kPostedProbe});
}

TEST_F(ResponsiveWaitTest, EndsLikeASingleObjectWait) {
    HANDLE signalled = CreateEventW(nullptr, TRUE, TRUE, nullptr);
    HANDLE never = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    struct Case {
        const char* name;
        HANDLE object;
        DWORD limitMs;
        DWORD result;
        DWORD lastError;
    };
    const Case cases[] = {
        {"signalled", signalled, 30000, WAIT_OBJECT_0, 0},
        {"limit reached", never, 100, WAIT_TIMEOUT, 0},
        {"limit of zero", never, 0, WAIT_TIMEOUT, 0},
        {"not a handle", nullptr, 30000, WAIT_FAILED, ERROR_INVALID_HANDLE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetLastError(0);
        EXPECT_EQ(WaitAnswering(c.object, c.limitMs), c.result);
        if (c.result == WAIT_FAILED) {
            EXPECT_EQ(GetLastError(), c.lastError);
        }
    }
    CloseHandle(signalled);
    CloseHandle(never);
}

TEST_F(ResponsiveWaitTest, MessagesThatKeepComingDoNotStretchTheLimit) {
    // A timer keeps the queue busy for the whole wait; the wait still ends at its limit.
    const UINT_PTR timer = SetTimer(window.hwnd, 1, 1, nullptr);
    HANDLE never = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    const ULONGLONG start = GetTickCount64();

    EXPECT_EQ(WaitAnswering(never, 300), static_cast<DWORD>(WAIT_TIMEOUT));

    EXPECT_LT(GetTickCount64() - start, 5000u);
    KillTimer(window.hwnd, timer);
    CloseHandle(never);
}

// As in the save: the wait inside a busy time, whose end drains input.
TEST_F(ResponsiveWaitTest, AQuitDuringTheBusyWaitIsKeptForTheMainLoopAndTheWaitGoesOnAnswering) {
    DWORD_PTR answer = 0;
    LRESULT quitAnswered = 0;
    LRESULT answered = 0;
    const DWORD result = BusyWaitWhile([&] {
        quitAnswered = SendMessageTimeoutW(window.hwnd, kQuitProbe, 3, 0, SMTO_NORMAL, 5000, &answer);
        answered = SendMessageTimeoutW(window.hwnd, kSentProbe, 0, 0, SMTO_NORMAL, 5000, &answer);
    });

    EXPECT_EQ(result, static_cast<DWORD>(WAIT_OBJECT_0));
    EXPECT_NE(quitAnswered, 0);
    EXPECT_NE(answered, 0) << "after the quit the wait no longer answered";
    EXPECT_EQ(answer, 42u);
    MSG msg{};
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) << "the quit was lost";
    EXPECT_EQ(msg.wParam, 3u);
}

}  // namespace
