#pragma once
// Where the parts of a side bar lie: group headers, item images and captions, frames, scroll
// buttons. The layout is a plain value computed from plain inputs, so it is tested without
// a window; TksSideBar fills the inputs from its model, paints what the value says and hit
// tests against it.
//
// Rectangles here keep exclusive right and bottom edges (Right = Left + Width), the
// arithmetic the layout rules are written in; ToQRect converts for painting.

#include <QFont>
#include <QList>
#include <QRect>
#include <QSize>
#include <QString>
#include <functional>

struct TSbRect
{
    int Left = 0, Top = 0, Right = 0, Bottom = 0;

    static TSbRect FromQRect(const QRect &r) { return {r.left(), r.top(), r.right() + 1, r.bottom() + 1}; }
    QRect ToQRect() const { return QRect(Left, Top, Right - Left, Bottom - Top); }
    bool IsEmpty() const { return Right <= Left || Bottom <= Top; }
    int Width() const { return Right - Left; }
    int Height() const { return Bottom - Top; }
    TSbRect Inflated(int d) const { return {Left - d, Top - d, Right + d, Bottom + d}; }
    bool operator==(const TSbRect &) const = default;
};

enum TSideBarLayoutStyle { slsStandard, slsFlat };

struct TSideBarItemInput
{
    QString Caption;
    bool HasImage = false; // the resolved image index names an image of the list
};

struct TSideBarLayoutInput
{
    TSideBarLayoutStyle Style = slsFlat;
    bool ShowGroups = true;
    QRect Client; // the client rectangle (inside any border)
    int BevelWidth = 1;
    int BorderWidth = 0; // added to the bevel in standard style when the border is single
    bool BorderSingle = false;
    int VisibleGroupCount = 0; // G
    int ActiveIndex = -1; // A
    int SpaceHeight = 7; // S
    int GroupHeightOffSet = 0;
    QFont GroupFont;
    QFont ItemFont;
    QSize LargeImage {32, 32};
    QSize SmallImage {16, 16};
    bool SmallIcons = false; // the active group's IconType
    int TopVisibleItem = 0; // T
    int ItemCount = 0;
    // Caption and image presence of item i of the active group; asked only for the items
    // from T up to the first that does not fit.
    std::function<TSideBarItemInput(int)> Item;
};

struct TSideBarItemLayout
{
    int Index = -1;
    int Y = 0; // slot top
    TSbRect Image; // the image rectangle
    TSbRect ClippedImage; // ... with its bottom pulled above the limit B
    TSbRect Caption; // the caption rectangle (editing, hints, hit tests)
    TSbRect TextRect; // where the caption text is drawn
    TSbRect Frame; // hot-tracking and selection frame
    int CaptionHeight = 0;
    bool ImageFits = false;
    bool CaptionDrawn = false;
    bool FullyVisible = false;
    bool PartlyVisible = false;
};

struct TSideBarLayout
{
    TSideBarLayoutStyle Style = slsFlat;
    bool ShowGroups = true;
    QRect Client;
    TSbRect R; // work rectangle
    int H = 0; // header height
    int IH = 0; // small item row height
    int S = 7;
    int G = 0, A = -1, T = 0;
    int ItemCount = 0;
    QSize LargeImage, SmallImage;
    bool SmallIcons = false;
    int ItemTop = 0; // top of the item area
    int B = 0; // item bottom limit
    int GroupTextHeight = 0;
    int ItemTextHeight = 0;
    QList<TSbRect> Headers; // by visible index; empty when groups are not shown
    QList<TSideBarItemLayout> Items; // from T to the first item that does not fit, inclusive
    bool UpAvailable = false, DownAvailable = false;
    TSbRect UpButton, DownButton; // the 16 x 16 squares (also when not shown)
    bool UpShown = false, DownShown = false;

    int HeaderTop(int VisibleIndex) const;
    // The item layout of item i of the active group, or nullptr when it was not laid out.
    const TSideBarItemLayout *Item(int Index) const;
    // Visible index of the header at the point, -1 when none.
    int GroupAtPos(const QPoint &P) const;
    // Index of the item at the point, -1 when none.
    int ItemAtPos(int X, int Y) const;
    // The scroll button column, where a click never reaches an item.
    bool InScrollColumn(int X) const { return ShowGroups && X >= R.Right - 20 && X <= R.Right - 4; }
    // The gap after item M for drop markers: [first, second) rows.
    std::pair<int, int> GapAfter(const TSideBarItemLayout &M) const;
};

// The work rectangle R.
TSbRect SideBarWorkRect(const TSideBarLayoutInput &In);
// Header height H.
int SideBarHeaderHeight(const TSideBarLayoutInput &In);
TSideBarLayout ComputeSideBarLayout(const TSideBarLayoutInput &In);
// The height of a large-icon caption, word-wrapped within Width.
int SideBarWrappedTextHeight(const QFont &Font, const QString &Text, int Width);
