// Attribute storage, the IupSetAttributes syntax, look-up through parents, names, life cycle.
#include <objbase.h>

#include <cstring>
#include <string>

#include "iup_fixture.h"

namespace {

using AttributesTest = IupTest;

// IupSetAttribute stores the caller's pointer, so later edits to the buffer show through and the
// buffer must outlive the attribute; IupSetAttributes and the IupLabel title keep copies of their
// own.
TEST_F(AttributesTest, SetAttributeKeepsThePointerAndSetAttributesCopies) {
    Ihandle* label = IupLabel("x");
    char referenced[] = "0 128 0";
    IupSetAttribute(label, "BGCOLOR", referenced);
    EXPECT_EQ(IupGetAttribute(label, "BGCOLOR"), referenced);
    // Changing the first character turns the stored "0 128 0" into "9 128 0", which can only
    // happen if no copy was made.
    referenced[0] = '9';
    EXPECT_STREQ(IupGetAttribute(label, "BGCOLOR"), "9 128 0");

    char source[] = "FGCOLOR=\"1 2 3\"";
    IupSetAttributes(label, source);
    // Every character of the source, quotes included, becomes 'z' while the terminator stays; the
    // value still reads "1 2 3", so the parsed value is a copy with its quotes removed.
    std::memset(source, 'z', std::strlen(source));
    EXPECT_STREQ(IupGetAttribute(label, "FGCOLOR"), "1 2 3");

    // The label's title is a copy too; TITLE given with IupSetAttribute is not.
    char title[] = "first";
    Ihandle* titled = IupLabel(title);
    title[0] = 'F';
    EXPECT_STREQ(IupGetAttribute(titled, "TITLE"), "first");

    // Setting nullptr removes the attribute. It also drops the pointer to referenced before that
    // stack buffer leaves scope.
    IupSetAttribute(label, "BGCOLOR", nullptr);
    EXPECT_EQ(IupGetAttribute(label, "BGCOLOR"), nullptr);
    IupDestroy(label);
    IupDestroy(titled);
}

// One name to check after parsing; a nullptr value means the name must be absent.
struct Expected {
    const char* name;
    const char* value;  // nullptr: not set
};

struct ParseCase {
    const char* text;
    std::vector<Expected> expected;
};

TEST_F(AttributesTest, SetAttributesParsesNameValueLists) {
    // Unquoted values end at whitespace, so "Hello World" leaves TITLE at "World". '#' starts a
    // comment to the end of the line, so B is never set and "PRESET=#FF0000" has an empty value. A
    // leading '%' comments out its line. A quoted string keeps commas, '=' and '#', and an
    // unterminated quote takes the rest of the text.
    const ParseCase cases[] = {
        {"A=1,B=2", {{"A", "1"}, {"B", "2"}}},
        {"  A = 1 ,\tB= 2 ", {{"A", "1"}, {"B", "2"}}},
        {"TITLE=\"Galvane\", DIALOGFRAME = YES, ICON = imgDlg",
         {{"TITLE", "Galvane"}, {"DIALOGFRAME", "YES"}, {"ICON", "imgDlg"}}},
        {"TITLE=\"Hello, World = 1\"", {{"TITLE", "Hello, World = 1"}}},
        {"TITLE=Hello World", {{"TITLE", "World"}}},
        {"MINSIZE=0X40", {{"MINSIZE", "0X40"}}},
        {"PRESET=#FF0000", {{"PRESET", nullptr}}},
        {"BGCOLOR=\"#FF0000\"", {{"BGCOLOR", "#FF0000"}}},
        {"A=1 # B=2\n, C=3", {{"A", "1"}, {"B", nullptr}, {"C", "3"}}},
        {"% the whole line\nA=5", {{"A", "5"}}},
        {"PRESET", {{"PRESET", nullptr}}},
        {"PRESET=", {{"PRESET", nullptr}}},
        {"", {{"PRESET", "kept"}}},
        {"A=\"unterminated", {{"A", "unterminated"}}},
    };
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(c.text);
        Ihandle* label = IupLabel(nullptr);
        // Each label starts with PRESET set to "kept". A case can then show that a name with no
        // value removes an attribute ("PRESET", "PRESET=", "PRESET=#FF0000") and that empty text
        // leaves it alone.
        IupSetAttribute(label, "PRESET", "kept");
        // IupSetAttributes returns the handle it was given, which lets the dialog tests wrap
        // IupDialog(nullptr) in it.
        EXPECT_EQ(IupSetAttributes(label, c.text), label);
        for (const Expected& e : c.expected) {
            SCOPED_TRACE(e.name);
            if (e.value) {
                EXPECT_STREQ(IupGetAttribute(label, e.name), e.value);
            } else {
                EXPECT_EQ(IupGetAttribute(label, e.name), nullptr);
            }
        }
        IupDestroy(label);
    }
}

// A token longer than 255 characters is cut short: 300 'v's come back as the first 255.
TEST_F(AttributesTest, SetAttributesCapsTokensAt255Characters) {
    Ihandle* label = IupLabel(nullptr);
    std::string text = "VALUE=" + std::string(300, 'v');
    IupSetAttributes(label, text.c_str());
    EXPECT_EQ(std::string(IupGetAttribute(label, "VALUE")), std::string(255, 'v'));
    IupDestroy(label);
}

// setOn picks the element that gets the attribute. In the loop, any value other than "dialog" or
// "vbox" selects the hbox.
struct LookupCase {
    const char* name;
    const char* setOn;  // "dialog", "vbox", "hbox" or "label"
    bool inherited;
};

// Inheritable names are found on the label by walking label, hbox, vbox, dialog. That covers the
// colours, GAP, MARGIN and even "CfrmMain->this". Sizes, TITLE, VALUE, EXPAND, STARTFOCUS and a
// name starting with an underscore stay on their holder.
TEST_F(AttributesTest, LookupFallsBackOnParentsForInheritableNames) {
    const LookupCase cases[] = {
        {"CfrmMain->this", "dialog", true},
        {"FGCOLOR", "vbox", true},
        {"BGCOLOR", "dialog", true},
        {"GAP", "vbox", true},
        {"MARGIN", "dialog", true},
        {"TITLE", "dialog", false},
        {"VALUE", "hbox", false},
        {"EXPAND", "hbox", false},
        {"MINSIZE", "vbox", false},
        {"MAXSIZE", "vbox", false},
        {"RASTERSIZE", "hbox", false},
        {"STARTFOCUS", "dialog", false},
        {"_IUP_PRIVATE", "dialog", false},
    };
    for (const LookupCase& c : cases) {
        SCOPED_TRACE(c.name);
        Ihandle* label = IupLabel(nullptr);
        Ihandle* hbox = IupHbox(label, nullptr);
        Ihandle* vbox = IupVbox(hbox, nullptr);
        Ihandle* dialog = IupDialog(vbox);
        Ihandle* holder = std::strcmp(c.setOn, "dialog") == 0 ? dialog
                          : std::strcmp(c.setOn, "vbox") == 0 ? vbox
                                                              : hbox;
        // Static storage gives a fixed address, so the lookup can be compared by pointer, and the
        // value stays valid however long the tree keeps it.
        static const char value[] = "from a parent";
        IupSetAttribute(holder, c.name, value);
        if (c.inherited) {
            EXPECT_EQ(IupGetAttribute(label, c.name), value);  // the same pointer, not a copy
            static const char own[] = "own";
            IupSetAttribute(label, c.name, own);
            EXPECT_EQ(IupGetAttribute(label, c.name), own);
        } else {
            EXPECT_EQ(IupGetAttribute(label, c.name), nullptr);
        }
        // Destroying the dialog frees the whole tree, the label included.
        IupDestroy(dialog);
    }
}

// Used only as a recognisable function pointer to compare with what IupSetCallback returns.
int Noop(Ihandle*) {
    return IUP_DEFAULT;
}

// ACTION set on the dialog does not show on its button: the first set on the button reports no
// earlier callback. Setting nullptr returns Noop and removes it, so the next set again returns
// nullptr.
TEST_F(AttributesTest, CallbacksAreNeverInheritedAndSetCallbackReturnsTheOldOne) {
    Ihandle* button = IupButton("b", nullptr);
    Ihandle* dialog = IupDialog(IupVbox(button, nullptr));
    EXPECT_EQ(IupSetCallback(dialog, "ACTION", Noop), nullptr);
    EXPECT_EQ(IupSetCallback(button, "ACTION", Noop), nullptr);
    EXPECT_EQ(IupSetCallback(button, "ACTION", nullptr), Noop);
    EXPECT_EQ(IupSetCallback(button, "ACTION", Noop), nullptr);
    IupDestroy(dialog);
}

// IupSetHandle returns the handle the name held before, and nullptr unbinds the name.
TEST_F(AttributesTest, HandleNamesFollowSetHandleAndDestroy) {
    Ihandle* first = IupLabel("1");
    Ihandle* second = IupLabel("2");
    EXPECT_EQ(IupSetHandle("name", first), nullptr);
    EXPECT_EQ(IupSetHandle("name", second), first);
    EXPECT_EQ(IupGetHandle("name"), second);
    EXPECT_EQ(IupSetHandle("name", nullptr), second);
    EXPECT_EQ(IupGetHandle("name"), nullptr);

    // first now belongs to the dialog, so destroying the dialog destroys it too.
    Ihandle* dialog = IupDialog(IupVbox(first, nullptr));
    IupSetHandle("inner", first);
    IupSetHandle("Inner", second);  // names are case-sensitive
    IupDestroy(dialog);             // takes its children's names with it
    EXPECT_EQ(IupGetHandle("inner"), nullptr);
    EXPECT_EQ(IupGetHandle("Inner"), second);
    IupDestroy(second);
    EXPECT_EQ(IupGetHandle("Inner"), nullptr);
}

// Opens and closes IUP itself instead of using the fixture. IupControlsOpen fails before IupOpen,
// and both calls report IUP_OPENED when repeated.
TEST(IupLifeCycle, OpenCloseReturnCodesAndComBalance) {
    EXPECT_EQ(IupControlsOpen(), IUP_ERROR);
    ASSERT_EQ(IupOpen(nullptr, nullptr), IUP_NOERROR);
    EXPECT_EQ(IupOpen(nullptr, nullptr), IUP_OPENED);
    EXPECT_EQ(IupControlsOpen(), IUP_NOERROR);
    EXPECT_EQ(IupControlsOpen(), IUP_OPENED);

    // COM is already initialised apartment-threaded by IupOpen.
    EXPECT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), S_FALSE);
    // Under COM's rules, a CoInitializeEx that returns S_FALSE still needs its own CoUninitialize.
    CoUninitialize();

    // One RGBA pixel: four bytes.
    static const unsigned char pixels[4] = {1, 2, 3, 255};
    IupSetHandle("img", IupImageRGBA(1, 1, pixels));
    Ihandle* dialog = IupDialog(nullptr);
    IupSetHandle("dlg", dialog);
    IupShowXY(dialog, IUP_CENTER, IUP_CENTER);
    // The window handle is read before IupClose so its destruction can be checked afterwards.
    HWND hwnd = Hwnd(dialog);
    // Closes while a named image and a shown, named dialog still exist; the checks below show that
    // IupClose destroys both and forgets their names.
    IupClose();

    EXPECT_EQ(IupGetHandle("img"), nullptr);
    EXPECT_EQ(IupGetHandle("dlg"), nullptr);
    EXPECT_FALSE(IsWindow(hwnd));
    EXPECT_EQ(IupControlsOpen(), IUP_ERROR);
    // IupClose ended its COM initialisation: a new one is the first again.
    EXPECT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), S_OK);
    CoUninitialize();
    // Closing with the last dialog visible leaves no quit for a later main loop.
    MSG msg;
    EXPECT_FALSE(PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
}

}  // namespace
