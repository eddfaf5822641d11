// The yardstick for start-up time: one plain window, titled "Bench window", and its message loop.
#include "one_window.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int showMode) {
    bench::RunOneWindow(instance, L"BenchWindow", L"Bench window", showMode);
    return 0;
}
