// Rectangles that boxes give their children: margins, gaps, HOMOGENEOUS, EXPAND, MINSIZE and
// MAXSIZE, alignment, separators and flat frames. Leaves have fixed natural sizes so no font
// metric enters the expected values. Dialogs narrower than the system's smallest window grow,
// so content that must not grow is made wide enough.
#include <cstdlib>

#include "iup_fixture.h"

namespace {

using LayoutTest = IupTest;

// An element and the rectangle it must occupy in the dialog's client area, given as left, top,
// right, bottom. Right and bottom are exclusive, so {10,5,40,25} is 30x20.
struct Placed {
    Ihandle* element;
    RECT expected;
};

// A case's box tree and the elements to check. Elements that are not listed are still placed but
// are not compared.
struct Built {
    Ihandle* content;
    std::vector<Placed> placed;
};

struct LayoutCase {
    const char* name;
    // build runs inside the test loop, so each case creates fresh elements for its own dialog.
    std::function<Built()> build;
};

Ihandle* With(Ihandle* ih, const char* attributes) {
    // IupSetAttributes returns the element it was given, so attributes can be set inline while a
    // tree is built.
    return IupSetAttributes(ih, attributes);
}

TEST_F(LayoutTest, BoxesPlaceTheirChildren) {
    const LayoutCase cases[] = {
        {"vbox margin and gap", [] {
             Ihandle* a = FixedLabel(30, 20);
             Ihandle* b = FixedLabel(50, 10);
             // a starts at the margin (10,5). b starts below a's height of 20 plus GAP 4, at y = 5
             // + 20 + 4 = 29.
             return Built{With(IupVbox(a, b, nullptr), "MARGIN=10x5, GAP=4"),
                          {{a, {10, 5, 40, 25}}, {b, {10, 29, 60, 39}}}};
         }},
        {"hbox margin and gap", [] {
             Ihandle* a = FixedLabel(30, 20);
             Ihandle* b = FixedLabel(50, 10);
             // b's left edge is margin 3 + a's width 30 + GAP 6 = 39. Both children start at the
             // top margin of 2.
             return Built{With(IupHbox(a, b, nullptr), "MARGIN=3x2, GAP=6"),
                          {{a, {3, 2, 33, 22}}, {b, {39, 2, 89, 12}}}};
         }},
        {"homogeneous slots keep natural sizes", [] {
             Ihandle* a = FixedLabel(30, 20);
             Ihandle* b = FixedLabel(50, 10);
             Ihandle* c = FixedLabel(40, 5);
             // Every slot is as wide as the widest child, 50, so with GAP 2 b's slot starts at 52
             // and c's at 104. Children that do not expand keep their own size at the left of
             // their slot.
             return Built{With(IupHbox(a, b, c, nullptr), "HOMOGENEOUS=YES, GAP=2"),
                          {{a, {0, 0, 30, 20}}, {b, {52, 0, 102, 10}}, {c, {104, 0, 144, 5}}}};
         }},
        {"homogeneous expanding children are equally wide", [] {
             Ihandle* a = With(FixedLabel(30, 20), "EXPAND=YES");
             Ihandle* b = With(FixedLabel(50, 10), "EXPAND=YES");
             Ihandle* c = With(FixedLabel(10, 40), "EXPAND=YES, MINSIZE=0X40");
             // Every child fills its 50-wide slot and the row height of 40, so all three become
             // 50x40, placed edge to edge.
             return Built{With(IupHbox(a, b, c, nullptr), "HOMOGENEOUS=YES"),
                          {{a, {0, 0, 50, 40}}, {b, {50, 0, 100, 40}}, {c, {100, 0, 150, 40}}}};
         }},
        {"horizontal expansion takes the vbox width", [] {
             Ihandle* a = FixedLabel(200, 10);
             Ihandle* b = With(FixedLabel(20, 10), "EXPAND=HORIZONTAL");
             Ihandle* c = FixedLabel(20, 10);
             // a's width of 200 sets the vbox width. Only b, with EXPAND=HORIZONTAL, stretches to
             // 200; c stays 20 wide, and neither height changes.
             return Built{IupVbox(a, b, c, nullptr),
                          {{b, {0, 10, 200, 20}}, {c, {0, 20, 20, 30}}}};
         }},
        {"extra height goes to vertical expanders", [] {
             Ihandle* a = FixedLabel(10, 10);
             Ihandle* grow = With(FixedLabel(10, 10), "EXPAND=VERTICAL");
             Ihandle* tall = FixedLabel(10, 100);
             // tall makes the row 100 high. grow takes the 80 pixels that a and grow do not need,
             // so it runs from y = 10 to y = 100.
             return Built{IupHbox(IupVbox(a, grow, nullptr), tall, nullptr),
                          {{a, {0, 0, 10, 10}}, {grow, {0, 10, 10, 100}}, {tall, {10, 0, 20, 100}}}};
         }},
        {"MINSIZE and MAXSIZE clamp, missing sides", [] {
             Ihandle* a = With(FixedLabel(300, 50), "MAXSIZE=250x40");
             Ihandle* b = With(FixedLabel(30, 20), "MINSIZE=0X40");
             Ihandle* c = With(FixedLabel(300, 50), "MAXSIZE=100");
             Ihandle* d = With(FixedLabel(10, 10), "MINSIZE=x30");
             Ihandle* e = With(FixedLabel(10, 10), "MINSIZE=250x40, MAXSIZE=250x40, EXPAND=YES");
             // MAXSIZE cuts a to 250x40, and MINSIZE raises b's height to 40. MAXSIZE=100 limits
             // only c's width, so c keeps its height of 50, and MINSIZE=x30 raises only d's
             // height. Equal MINSIZE and MAXSIZE hold e at 250x40 even though it expands. Each
             // left edge is the sum of the widths before it; for example, e starts at 250 + 30 +
             // 100 + 10 = 390.
             return Built{IupHbox(a, b, c, d, e, nullptr),
                          {{a, {0, 0, 250, 40}},
                           {b, {250, 0, 280, 40}},
                           {c, {280, 0, 380, 50}},
                           {d, {380, 0, 390, 30}},
                           {e, {390, 0, 640, 40}}}};
         }},
        {"vbox ACENTER", [] {
             Ihandle* a = FixedLabel(100, 10);
             Ihandle* b = FixedLabel(40, 10);
             // a makes the vbox 100 wide, so b's width of 40 is centred at (100 - 40) / 2 = 30.
             return Built{With(IupVbox(a, b, nullptr), "ALIGNMENT=ACENTER"), {{b, {30, 10, 70, 20}}}};
         }},
        {"vbox ARIGHT", [] {
             Ihandle* a = FixedLabel(100, 10);
             Ihandle* b = FixedLabel(40, 10);
             // The box is 5 + 100 + 5 = 110 wide. b is pushed to the right margin, ending at 110 -
             // 5 = 105 and starting at 65.
             return Built{With(IupVbox(a, b, nullptr), "ALIGNMENT=ARIGHT, MARGIN=5x0"),
                          {{b, {65, 10, 105, 20}}}};
         }},
        {"hbox ABOTTOM", [] {
             Ihandle* a = FixedLabel(10, 30);
             Ihandle* b = FixedLabel(10, 10);
             // a makes the row 30 high, so b's bottom meets the row's bottom and its top is at 30
             // - 10 = 20.
             return Built{With(IupHbox(a, b, nullptr), "ALIGNMENT=ABOTTOM"), {{b, {10, 20, 20, 30}}}};
         }},
        {"separator: 2 high, as wide as the box", [] {
             Ihandle* a = FixedLabel(200, 10);
             Ihandle* separator = With(IupLabel(""), "SEPARATOR=HORIZONTAL");
             Ihandle* b = FixedLabel(10, 10);
             // The separator spans the 200 width set by a and is 2 high, so b starts at y = 10 + 2
             // = 12.
             return Built{IupVbox(a, separator, b, nullptr),
                          {{separator, {0, 10, 200, 12}}, {b, {0, 12, 10, 22}}}};
         }},
        {"flat frame insets its child by FRAMEWIDTH + FRAMESPACE", [] {
             Ihandle* inner = FixedLabel(20, 10);
             Ihandle* frame = With(IupFlatFrame(inner), "FRAMEWIDTH=1, FRAMESPACE=2");
             Ihandle* after = FixedLabel(10, 10);
             return Built{IupHbox(frame, after, nullptr),
                          {{frame, {0, 0, 26, 16}}, {inner, {3, 3, 23, 13}}, {after, {26, 0, 36, 10}}}};
         }},
        {"inner boxes inherit MARGIN and GAP", [] {
             Ihandle* a = FixedLabel(10, 10);
             Ihandle* b = FixedLabel(10, 10);
             // The inner hbox applies the vbox's MARGIN 10x5 again inside the outer margin, which
             // puts a at (20,10). GAP 10 then puts b at 30 + 10 = 40.
             return Built{With(IupVbox(IupHbox(a, b, nullptr), nullptr), "GAP=10, MARGIN=10x5"),
                          {{a, {20, 10, 30, 20}}, {b, {40, 10, 50, 20}}}};
         }},
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.name);
        Built built = c.build();
        Ihandle* dialog = IupDialog(built.content);
        // ASSERT ends the test if showing fails, because RectInDialog needs the native windows.
        ASSERT_EQ(IupShowXY(dialog, IUP_CENTER, IUP_CENTER), IUP_NOERROR);
        for (const Placed& p : built.placed) {
            // The screen rectangle is mapped into the dialog's client coordinates, so the expected
            // values are measured from the client area's top-left corner.
            RECT r = RectInDialog(p.element, dialog);
            EXPECT_EQ(r.left, p.expected.left);
            EXPECT_EQ(r.top, p.expected.top);
            EXPECT_EQ(r.right, p.expected.right);
            EXPECT_EQ(r.bottom, p.expected.bottom);
        }
        // Each dialog is destroyed inside its case, so the next case starts with no other dialog
        // of the program.
        IupDestroy(dialog);
    }
}

TEST_F(LayoutTest, DialogClientAreaFitsItsContent) {
    // Wider than the smallest window the system allows.
    Ihandle* vbox = With(IupVbox(FixedLabel(200, 20), FixedLabel(50, 10), nullptr), "MARGIN=10x5, GAP=4");
    Ihandle* dialog = IupDialog(vbox);
    IupShowXY(dialog, IUP_CENTER, IUP_CENTER);
    RECT client = ClientRect(dialog);
    // The client area is exactly the content's natural size: 200 + 2×10 = 220 wide and 20 + 4 + 10
    // + 2×5 = 44 high.
    EXPECT_EQ(client.right, 220);
    EXPECT_EQ(client.bottom, 44);

    RECT window;
    GetWindowRect(Hwnd(dialog), &window);
    char expected[32];
    // RASTERSIZE must report the whole window, including the frame and caption, as WIDTHxHEIGHT.
    std::snprintf(expected, sizeof(expected), "%ldx%ld", window.right - window.left, window.bottom - window.top);
    EXPECT_STREQ(IupGetAttribute(dialog, "RASTERSIZE"), expected);

    // Centred in the work area.
    RECT work;
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    // Comparing sums of opposite edges avoids halving. The tolerance of 1 allows for sizes that
    // cannot be centred exactly.
    EXPECT_LE(std::abs((window.left + window.right) - (work.left + work.right)), 1);
    EXPECT_LE(std::abs((window.top + window.bottom) - (work.top + work.bottom)), 1);
    IupDestroy(dialog);
}

}  // namespace
