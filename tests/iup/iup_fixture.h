#pragma once
// What the IUP tests share: IUP opened around each test, native handles of elements, and a
// main loop that runs a script of steps from a timer so nothing waits on a clock.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <functional>
#include <vector>

#include "iup.h"

class IupTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(IupOpen(nullptr, nullptr), IUP_NOERROR); }
    void TearDown() override {
        IupClose();
        // A hidden last dialog leaves a quit behind; the next test starts with an empty queue.
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        }
    }
};

inline HWND Hwnd(Ihandle* ih) {
    return reinterpret_cast<HWND>(IupGetAttribute(ih, "HWND"));
}

// A leaf of a fixed natural size, whatever the font.
inline Ihandle* FixedLabel(int width, int height) {
    Ihandle* label = IupLabel(nullptr);
    char text[64];
    std::snprintf(text, sizeof(text), "RASTERSIZE=%dx%d", width, height);
    IupSetAttributes(label, text);
    return label;
}

// The element's rectangle in its dialog's client area.
inline RECT RectInDialog(Ihandle* ih, Ihandle* dialog) {
    RECT r{};
    GetWindowRect(Hwnd(ih), &r);
    MapWindowPoints(nullptr, Hwnd(dialog), reinterpret_cast<POINT*>(&r), 2);
    return r;
}

inline RECT ClientRect(Ihandle* dialog) {
    RECT r{};
    GetClientRect(Hwnd(dialog), &r);
    return r;
}

inline COLORREF PixelAt(Ihandle* ih, int x, int y) {
    HWND hwnd = Hwnd(ih);
    UpdateWindow(hwnd);
    HDC dc = GetDC(hwnd);
    COLORREF color = GetPixel(dc, x, y);
    ReleaseDC(hwnd, dc);
    return color;
}

// Runs IupMainLoop while a timer runs one step per tick. Gives up (and says so) when the loop
// has not ended a number of ticks after the last step.
struct LoopScript {
    std::vector<std::function<void()>> steps;
    size_t stepsRun = 0;
    int idleTicks = 0;
    bool gaveUp = false;
};

inline LoopScript*& CurrentScript() {
    static LoopScript* script = nullptr;
    return script;
}

inline void CALLBACK ScriptTick(HWND, UINT, UINT_PTR, DWORD) {
    LoopScript* script = CurrentScript();
    if (!script) return;
    if (script->stepsRun < script->steps.size()) {
        script->steps[script->stepsRun++]();
    } else if (++script->idleTicks > 200) {
        script->gaveUp = true;
        PostQuitMessage(0);
    }
}

inline void RunMainLoop(LoopScript& script) {
    CurrentScript() = &script;
    UINT_PTR timer = SetTimer(nullptr, 0, 10, ScriptTick);
    EXPECT_EQ(IupMainLoop(), IUP_NOERROR);
    KillTimer(nullptr, timer);
    CurrentScript() = nullptr;
}
