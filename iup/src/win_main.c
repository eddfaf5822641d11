/* The Windows entry for programs that start at main(): GUI programs enter here and get the
 * process's arguments. MinGW-w64's start-up calls main() itself when a program defines it,
 * so this is linked in only where nothing else provides the entry. */
#include <stdlib.h>
#include <windows.h>

int main(int argc, char** argv);

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int show) {
    (void)instance;
    (void)previous;
    (void)commandLine;
    (void)show;
    return main(__argc, __argv);
}
