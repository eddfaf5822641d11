// Layout in three passes: natural sizes bottom-up, current sizes top-down, then positions.
// Boxes have no window: their children are placed in the nearest native parent's client area.
#include "layout.h"

#include <algorithm>
#include <cstdlib>

#include "text.h"
#include "values.h"

namespace iup {
namespace {

bool IsBox(const Ihandle* ih) {
    return ih->kind == ElementKind::Vbox || ih->kind == ElementKind::Hbox;
}

bool IsSeparator(Ihandle* ih) {
    const char* separator = OwnAttribute(ih, "SEPARATOR");
    return ih->kind == ElementKind::Label && separator && _stricmp(separator, "HORIZONTAL") == 0;
}

int IntAttribute(Ihandle* ih, const char* name) {
    const char* value = Attribute(ih, name);
    // An absent attribute counts as 0.
    return value ? std::atoi(value) : 0;
}

SIZE PairAttribute(Ihandle* ih, const char* name) {
    SizePair pair = ParseSize(Attribute(ih, name));
    // Any half of the pair that is missing counts as 0.
    return {pair.hasWidth ? pair.width : 0, pair.hasHeight ? pair.height : 0};
}

void Clamp(Ihandle* ih, int* width, int* height) {
    SizePair minimum = ParseSize(OwnAttribute(ih, "MINSIZE"));
    SizePair maximum = ParseSize(OwnAttribute(ih, "MAXSIZE"));
    // MAXSIZE is applied before MINSIZE, so the minimum wins when they conflict. With MINSIZE 100,
    // MAXSIZE 80 and width 90, the width becomes 80 and then 100. Without MAXSIZE the cap is
    // 65535.
    int maxWidth = maximum.hasWidth ? maximum.width : 65535;
    int maxHeight = maximum.hasHeight ? maximum.height : 65535;
    *width = std::min(*width, maxWidth);
    *height = std::min(*height, maxHeight);
    if (minimum.hasWidth) *width = std::max(*width, minimum.width);
    if (minimum.hasHeight) *height = std::max(*height, minimum.height);
}

SIZE ContentSize(Ihandle* ih) {
    SIZE padding = PairAttribute(ih, "PADDING");
    const char* title = OwnAttribute(ih, "TITLE");
    switch (ih->kind) {
    case ElementKind::Label: {
        // A separator is 0 wide and 2 tall; its width comes from the kExpandWFree flag set in
        // OwnExpand.
        if (IsSeparator(ih)) return {0, 2};
        SIZE text = MeasureText(title, true);
        return {text.cx + 2 * padding.cx, text.cy + 2 * padding.cy};
    }
    case ElementKind::Button: {
        SIZE text = MeasureText(title, true);
        return {text.cx + 8 + 2 * padding.cx, text.cy + 8 + 2 * padding.cy};
    }
    case ElementKind::FlatButton: {
        SIZE text = MeasureText(title, false);
        int border = IntAttribute(ih, "BORDERWIDTH");
        // Room for the focus rectangle unless the button never takes the focus.
        const char* canFocus = Attribute(ih, "CANFOCUS");
        const char* feedback = Attribute(ih, "FOCUSFEEDBACK");
        bool focusSpace = !(canFocus && _stricmp(canFocus, "NO") == 0) &&
                          !(feedback && _stricmp(feedback, "NO") == 0);
        // With border 1 and room for focus, the extra is 2 + 4 = 6, so a 40x16 title with no
        // padding gives 46x22.
        int extra = 2 * border + (focusSpace ? 4 : 0);
        return {text.cx + 2 * padding.cx + extra, text.cy + 2 * padding.cy + extra};
    }
    default:
        return {0, 0};
    }
}

int OwnExpand(Ihandle* ih) {
    // An element's own EXPAND wins. A container without one takes it from the nearest container
    // ancestor below the dialog that has one, and otherwise expands both ways. Other elements do
    // not expand, except separators.
    if (const char* own = OwnAttribute(ih, "EXPAND")) return ParseExpand(own);
    if (IsContainer(ih)) {
        for (Ihandle* p = ih->parent; p && IsContainer(p) && p->kind != ElementKind::Dialog;
             p = p->parent) {
            if (const char* inherited = OwnAttribute(p, "EXPAND")) return ParseExpand(inherited);
        }
        return kExpandWidth | kExpandHeight;
    }
    return IsSeparator(ih) ? kExpandWFree : 0;
}

int FrameInset(Ihandle* frame) {
    // Each part counts as 0 when it is absent.
    return IntAttribute(frame, "FRAMEWIDTH") + IntAttribute(frame, "FRAMESPACE");
}

// BoxAxes holds a box's settings along its stacking direction and across it.
struct BoxAxes {
    bool vertical;
    int marginAlong, marginAcross;
    int gap;
    bool homogeneous;
};

// Box sizes in (along, across) terms, so one piece of code serves both boxes.
int Along(const BoxAxes& a, int width, int height) { return a.vertical ? height : width; }
int Across(const BoxAxes& a, int width, int height) { return a.vertical ? width : height; }
// And back: (along, across) as (width, height), or as (x, y) offsets.
SIZE WidthHeight(const BoxAxes& a, int along, int across) {
    return a.vertical ? SIZE{across, along} : SIZE{along, across};
}

BoxAxes AxesOf(Ihandle* box) {
    BoxAxes axes{box->kind == ElementKind::Vbox, 0, 0, IntAttribute(box, "GAP"),
                 AttributeIsYes(box, "HOMOGENEOUS")};
    SIZE margin = PairAttribute(box, "MARGIN");
    axes.marginAlong = Along(axes, margin.cx, margin.cy);
    axes.marginAcross = Across(axes, margin.cx, margin.cy);
    return axes;
}

// A homogeneous box's share of its length for each child.
int HomogeneousSlot(const BoxAxes& a, int boxAlong, int n) {
    // With a box length of 100, gap 5, three children and margin 10, the slot is (100 - 10 - 20) /
    // 3 = 23.
    return std::max(0, (boxAlong - a.gap * (n - 1) - 2 * a.marginAlong) / n);
}

void ComputeBoxContent(Ihandle* box, int* width, int* height, int* childrenExpand) {
    BoxAxes axes = AxesOf(box);
    int expandChildren = 0;
    // EXPANDCHILDREN adds the across flag to every child: width in a vbox, height in an hbox.
    if (AttributeIsYes(box, "EXPANDCHILDREN")) expandChildren = axes.vertical ? kExpandWidth : kExpandHeight;
    int along = 0, across = 0, largest = 0;
    for (Ihandle* child : box->children) {
        ComputeNaturalSize(child);
        child->expand |= expandChildren;
        *childrenExpand |= child->expand;
        int childAlong = Along(axes, child->naturalWidth, child->naturalHeight);
        along += childAlong;
        largest = std::max(largest, childAlong);
        across = std::max(across, Across(axes, child->naturalWidth, child->naturalHeight));
    }
    int n = static_cast<int>(box->children.size());
    // A homogeneous box sizes every child like the largest one. For a vbox with children 20 and 30
    // tall, gap 5 and margin 4, the height is 20 + 30 + 5 + 8 = 63, and 60 + 5 + 8 = 73 when
    // homogeneous.
    if (axes.homogeneous) along = largest * n;
    if (n > 1) along += axes.gap * (n - 1);
    SIZE size = WidthHeight(axes, along + 2 * axes.marginAlong, across + 2 * axes.marginAcross);
    *width = size.cx;
    *height = size.cy;
}

void SetBoxChildrenSizes(Ihandle* box) {
    BoxAxes axes = AxesOf(box);
    int n = static_cast<int>(box->children.size());
    if (n == 0) return;
    int boxAlong = Along(axes, box->currentWidth, box->currentHeight);
    int acrossOffer = Across(axes, box->currentWidth, box->currentHeight) - 2 * axes.marginAcross;
    int alongFlag = axes.vertical ? kExpandH0 : kExpandW0;

    int slot = 0, extra = 0;
    if (axes.homogeneous) {
        slot = HomogeneousSlot(axes, boxAlong, n);
    } else {
        int expanding = 0;
        for (Ihandle* child : box->children) {
            if (child->expand & alongFlag) ++expanding;
        }
        int natural = Along(axes, box->naturalWidth, box->naturalHeight);
        // Leftover length beyond the natural one, which already includes gaps and margins, is
        // shared evenly among the children flagged to expand along the box. The remainder of the
        // division is dropped: 137 spare for 2 children gives 68 each.
        if (expanding) extra = std::max(0, (boxAlong - natural) / expanding);
    }
    for (Ihandle* child : box->children) {
        int alongOffer = slot;
        if (!axes.homogeneous) {
            alongOffer = Along(axes, child->naturalWidth, child->naturalHeight) +
                         ((child->expand & alongFlag) ? extra : 0);
        }
        // Every child is offered the full inner width across the box. SetCurrentSize keeps a
        // child's natural size on any axis it does not expand in.
        SIZE offer = WidthHeight(axes, alongOffer, acrossOffer);
        SetCurrentSize(child, offer.cx, offer.cy);
    }
}

void SetBoxChildrenPositions(Ihandle* box) {
    BoxAxes axes = AxesOf(box);
    int n = static_cast<int>(box->children.size());
    if (n == 0) return;
    int boxAlong = Along(axes, box->currentWidth, box->currentHeight);
    int room = Across(axes, box->currentWidth, box->currentHeight) - 2 * axes.marginAcross;
    int slot = axes.homogeneous ? HomogeneousSlot(axes, boxAlong, n) : 0;
    Align alignment = ParseBoxAlignment(Attribute(box, "ALIGNMENT"));

    int along = axes.marginAlong;
    for (Ihandle* child : box->children) {
        int childAcross = Across(axes, child->currentWidth, child->currentHeight);
        int offset = 0;
        // A negative offset, from a child wider than the room, is clamped to 0 so the child starts
        // at the margin.
        if (alignment == Align::Center) offset = (room - childAcross) / 2;
        if (alignment == Align::End) offset = room - childAcross;
        SIZE at = WidthHeight(axes, along, std::max(0, offset) + axes.marginAcross);
        // Boxes have no window, so children are placed relative to the box's own position in the
        // native parent.
        SetPosition(child, box->x + at.cx, box->y + at.cy);
        // Each step moves on by the slot, or by the child's current length, plus the gap.
        along += (axes.homogeneous ? slot : Along(axes, child->currentWidth, child->currentHeight)) + axes.gap;
    }
}

}  // namespace

void ComputeNaturalSize(Ihandle* ih) {
    ih->expand = OwnExpand(ih);
    SizePair user = ParseSize(OwnAttribute(ih, "RASTERSIZE"));
    int userWidth = user.hasWidth ? user.width : 0;
    int userHeight = user.hasHeight ? user.height : 0;
    int width = 0, height = 0;
    if (IsBox(ih)) {
        int childrenExpand = 0;
        ComputeBoxContent(ih, &width, &height, &childrenExpand);
        // A container expands only in directions where at least one child does.
        ih->expand &= childrenExpand;
        width = std::max(width, userWidth);
        height = std::max(height, userHeight);
    } else if (ih->kind == ElementKind::FlatFrame) {
        int inset = FrameInset(ih);
        int childrenExpand = 0;
        for (Ihandle* child : ih->children) {
            ComputeNaturalSize(child);
            childrenExpand |= child->expand;
            width = std::max(width, child->naturalWidth);
            height = std::max(height, child->naturalHeight);
        }
        ih->expand &= childrenExpand;
        width = std::max(width + 2 * inset, userWidth);
        height = std::max(height + 2 * inset, userHeight);
    } else {
        SIZE content = ContentSize(ih);
        // For leaves, a positive RASTERSIZE replaces the measured content on that axis, while
        // boxes and frames take the larger of the two.
        width = userWidth > 0 ? userWidth : content.cx;
        height = userHeight > 0 ? userHeight : content.cy;
    }
    Clamp(ih, &width, &height);
    ih->naturalWidth = width;
    ih->naturalHeight = height;
}

void SetCurrentSize(Ihandle* ih, int width, int height) {
    if (IsContainer(ih)) {
        // Containers are never made smaller than their natural size, even when offered less.
        width = std::max(width, ih->naturalWidth);
        height = std::max(height, ih->naturalHeight);
    }
    // On an axis the element does not expand in, the offer is ignored and the natural size is
    // kept.
    width = (ih->expand & kExpandWidth) ? width : ih->naturalWidth;
    height = (ih->expand & kExpandHeight) ? height : ih->naturalHeight;
    Clamp(ih, &width, &height);
    ih->currentWidth = width;
    ih->currentHeight = height;

    if (IsBox(ih)) {
        SetBoxChildrenSizes(ih);
    } else if (ih->kind == ElementKind::FlatFrame) {
        int inset = FrameInset(ih);
        for (Ihandle* child : ih->children) {
            // The child is offered the frame's inner size, less the inset on both sides and never
            // below 0.
            SetCurrentSize(child, std::max(0, width - 2 * inset), std::max(0, height - 2 * inset));
        }
    }
}

void SetPosition(Ihandle* ih, int x, int y) {
    ih->x = x;
    ih->y = y;
    if (IsBox(ih)) {
        SetBoxChildrenPositions(ih);
    } else if (ih->kind == ElementKind::FlatFrame) {
        // The frame is a window: its child is placed in the frame's own client area.
        int inset = FrameInset(ih);
        // The position restarts at (inset, inset) because coordinates inside the frame are in its
        // own client area.
        for (Ihandle* child : ih->children) SetPosition(child, inset, inset);
    }
}

// True when the window already has its laid out place and size in its parent.
bool InPlace(Ihandle* ih) {
    RECT r;
    GetWindowRect(ih->hwnd, &r);
    // The two corners of the screen rectangle are turned into the parent's client coordinates.
    MapWindowPoints(HWND_DESKTOP, GetParent(ih->hwnd), reinterpret_cast<POINT*>(&r), 2);
    return r.left == ih->x && r.top == ih->y && r.right - r.left == ih->currentWidth &&
           r.bottom - r.top == ih->currentHeight;
}

void MoveWindows(Ihandle* ih) {
    // Moving a window costs messages and a repaint even when nothing changes.
    if (ih->hwnd && ih->kind != ElementKind::Dialog && !InPlace(ih)) {
        SetWindowPos(ih->hwnd, nullptr, ih->x, ih->y, ih->currentWidth, ih->currentHeight,
                     SWP_NOZORDER | SWP_NOACTIVATE);
    }
    for (Ihandle* child : ih->children) MoveWindows(child);
}

void LayoutDialogContent(Ihandle* dialog, int clientWidth, int clientHeight) {
    // Each child is offered the whole client area at (0, 0). SetCurrentSize reads the natural
    // sizes and expand flags that ComputeNaturalSize sets, and this function does not compute
    // them.
    for (Ihandle* child : dialog->children) {
        SetCurrentSize(child, clientWidth, clientHeight);
        SetPosition(child, 0, 0);
        MoveWindows(child);
    }
}

}  // namespace iup
