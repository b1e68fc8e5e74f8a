// Item controls: button states in each look (pixel probes), paint styles, checked buttons,
// drop-down parts, in-place editing and combos.

#include "bars/model/ksBar.h"
#include "bars/presentation/ksBarControl.h"
#include "bars/presentation/ksBarDock.h"
#include "bars/presentation/ksBarPainter.h"
#include "platform/Colors.h"
#include "platform/ImageList.h"

#include <QFontInfo>
#include <QLineEdit>
#include <QPainter>
#include <QtTest>

namespace {

// Builds a 500 x 300 window holding one bar docked at the top. The bar's manager uses the given
// look, and its image list has one glyph at index 0. Tests add items with Add and call Show before
// they ask for controls or grab pixels.
struct Form
{
    explicit Form(TksBarManagerStyle Style)
    {
        form = std::make_unique<QWidget>();
        form->resize(500, 300);
        manager = new TksBarManager(form.get());
        manager->SetStyle(Style);
        auto *images = new TImageList(form.get(), 16, 16);
        QPixmap glyph(16, 16);
        glyph.fill(Qt::transparent);
        // The temporary QPainter is destroyed at the end of this statement, which ends its
        // painting before the pixmap is added. The glyph is transparent except for an opaque blue
        // 8 x 8 square from (4, 4) to (11, 11), which the pixel probes look for.
        QPainter(&glyph).fillRect(4, 4, 8, 8, QColor(0, 0, 160));
        images->Add(glyph);
        manager->SetImages(images);
        presentation = TksBarPresentation::Install(manager);
        bar = manager->Bars()->Add();
        bar->SetDockingStyle(dsTop);
        form->show();
    }
    // Creates an item of type T with the form as parent and uses Name as both its name and its
    // caption. It is linked at the end of the bar through a new link, so the indexes passed to
    // ItemControl follow the order of these calls.
    template<class T = TksBarButton> T *Add(const QString &Name)
    {
        auto *item = new T(form.get());
        item->SetName(Name);
        item->SetCaption(Name);
        bar->ItemLinks()->Add()->SetItem(item);
        return item;
    }
    // Makes the bar visible and runs pending events, so its controls exist and are laid out before
    // a test reads them.
    void Show()
    {
        bar->SetVisible(true);
        QCoreApplication::processEvents();
    }
    // Yields nullptr if the bar's control is not a TksBarControl; Click and every pixel grab
    // depend on it.
    TksBarControl *Control() const { return dynamic_cast<TksBarControl *>(bar->Control()); }
    TksBarItemControl *ItemControl(int I) const
    {
        // The cast is unchecked, so the link's control must be a TksBarItemControl.
        return static_cast<TksBarItemControl *>(bar->ItemLinks()->Items(I)->Control());
    }
    // Sends a left press and then a release straight to the bar control, synchronously, with Pos
    // in the control's coordinates. The release reports no buttons held, as a real release does.
    void Click(const QPoint &Pos)
    {
        QMouseEvent press(QEvent::MouseButtonPress, Pos, Control()->mapToGlobal(Pos), Qt::LeftButton,
            Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(Control(), &press);
        QMouseEvent release(QEvent::MouseButtonRelease, Pos, Control()->mapToGlobal(Pos), Qt::LeftButton,
            Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(Control(), &release);
    }
    // Parent of the manager, the image list and every item made by Add.
    std::unique_ptr<QWidget> form;
    TksBarManager *manager;
    TksBarPresentation *presentation;
    TksBar *bar;
};

// sDown and sDownHot put the checked button down. sDisabledHot disables the item and then selects
// it.
enum State { sNormal, sHot, sPressed, sDown, sDownHot, sDisabledHot };

// Turns a colour constant such as clBtnFace into a QRgb through ColorToQColor, so it can be
// compared with grabbed pixels.
QRgb Rgb(int Color)
{
    return ColorToQColor(TColor(Color)).rgb();
}

} // namespace

class tst_TksBarItemControls : public QObject
{
    Q_OBJECT

private slots:
    // Points QStandardPaths at test locations, so the run does not touch the user's own settings
    // or data.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void buttonStates_data();
    void buttonStates();
    void flatHotGlyphIsLiftedAndDisabledGlyphHasNoHighlight();
    void standardStyleWithoutGlyphShowsTheCaption();
    void captionWidthsFollowTheCaptionAndTheFont();
    void checkedButtonTogglesBeforeItsClick();
    void dropDownPartOpensTheMenuWithoutClicking();
    void editingKeepsOrStoresTheText();
    void readOnlyComboDoesNotDrop();
};

// Each row gives a look, a state, the colour expected at the top-left pixel of the item rect
// (frame) and the colour 2 pixels further in (inside). Flat rows expect the painter's flat
// colours. Standard and enhanced rows expect system colours: a light edge when hot and a shadow
// edge when pressed, both over the button face.
void tst_TksBarItemControls::buttonStates_data()
{
    using namespace ksBarPainter;
    QTest::addColumn<int>("style");
    QTest::addColumn<int>("state");
    QTest::addColumn<QRgb>("frame");
    QTest::addColumn<QRgb>("inside");
    const QRgb face = Rgb(clBtnFace), light = Rgb(clBtnHighlight), shadow = Rgb(clBtnShadow),
               high = Rgb(clHighlight);
    QTest::newRow("flat normal") << int(bmsFlat) << int(sNormal) << FlatBackground().rgb()
                                 << FlatBackground().rgb();
    QTest::newRow("flat hot") << int(bmsFlat) << int(sHot) << high << FlatSelection().rgb();
    QTest::newRow("flat pressed") << int(bmsFlat) << int(sPressed) << high << FlatDark().rgb();
    QTest::newRow("flat down") << int(bmsFlat) << int(sDown) << high << FlatLight().rgb();
    QTest::newRow("flat down and hot") << int(bmsFlat) << int(sDownHot) << high << FlatDark().rgb();
    QTest::newRow("flat disabled ignores hot")
        << int(bmsFlat) << int(sDisabledHot) << FlatBackground().rgb() << FlatBackground().rgb();
    // Standard and enhanced share the same rows, and neither has rows for the down states.
    for (int style : {int(bmsStandard), int(bmsEnhanced)}) {
        const char *name = style == bmsStandard ? "standard" : "enhanced";
        QTest::addRow("%s normal", name) << style << int(sNormal) << face << face;
        QTest::addRow("%s hot: raised", name) << style << int(sHot) << light << face;
        QTest::addRow("%s pressed: sunken", name) << style << int(sPressed) << shadow << face;
        QTest::addRow("%s disabled ignores hot", name) << style << int(sDisabledHot) << face << face;
    }
}

void tst_TksBarItemControls::buttonStates()
{
    QFETCH(int, style);
    QFETCH(int, state);
    QFETCH(QRgb, frame);
    QFETCH(QRgb, inside);
    Form f {TksBarManagerStyle(style)};
    TksBarButton *b = f.Add("Button");
    b->SetImageIndex(0);
    b->SetButtonStyle(bsChecked);
    f.Show();
    TksBarItemControl *c = f.ItemControl(0);
    QVERIFY(c);
    // The state is applied through setters. Disabling comes before selecting, so the sDisabledHot
    // row selects an item that is already disabled.
    if (state == sDown || state == sDownHot)
        b->SetDown(true);
    if (state == sDisabledHot)
        b->SetEnabled(false);
    if (state == sHot || state == sDownHot || state == sDisabledHot)
        f.Control()->SetSelectedItemControl(c);
    if (state == sPressed)
        c->SetPressed(true);
    const QImage image = f.Control()->grab().toImage();
    const QRect r = c->ItemRect();
    // Colours are compared as #rrggbb names, which ignores alpha and prints readable values on
    // failure.
    QCOMPARE(QColor(image.pixel(r.topLeft())).name(), QColor(frame).name());
    QCOMPARE(QColor(image.pixel(r.topLeft() + QPoint(2, 2))).name(), QColor(inside).name());
}

// Probes the glyph's blue square in three states: in place when normal, moved up and left with a
// shadow behind it when hot, and drawn in the shadow colour with no highlight pixel when disabled.
void tst_TksBarItemControls::flatHotGlyphIsLiftedAndDisabledGlyphHasNoHighlight()
{
    Form f(bmsFlat);
    TksBarButton *b = f.Add("Button");
    b->SetImageIndex(0);
    f.Show();
    TksBarItemControl *c = f.ItemControl(0);
    const QRect r = c->ItemRect();
    // The glyph's square of colour starts 4 pixels into a centred 16 x 16 picture.
    const QPoint glyph = r.topLeft() + QPoint((r.width() - 16) / 2 + 4, (r.height() - 16) / 2 + 4);
    const QRgb blue = qRgb(0, 0, 160);
    // For a 24 x 22 item rect, for example, glyph is topLeft + ((24 - 16) / 2 + 4, (22 - 16) / 2 +
    // 4) = topLeft + (8, 7), the first blue pixel of the glyph drawn in place.
    QCOMPARE(f.Control()->grab().toImage().pixel(glyph), blue);
    f.Control()->SetSelectedItemControl(c);
    QImage hot = f.Control()->grab().toImage();
    // When hot, the blue square starts one pixel up and left and covers glyph - (1, 1) through
    // glyph + (6, 6), so glyph + (8, 8) lies outside it.
    QCOMPARE(hot.pixel(glyph - QPoint(1, 1)), blue);
    QCOMPARE(hot.pixel(glyph + QPoint(8, 8)), Rgb(clBtnShadow)); // the shadow, 2 pixels lower right
    // The selection is cleared first, so the disabled grab shows no hot state.
    f.Control()->SetSelectedItemControl(nullptr);
    b->SetEnabled(false);
    QImage disabled = f.Control()->grab().toImage();
    QCOMPARE(disabled.pixel(glyph), Rgb(clBtnShadow));
    // Every pixel of the item rect is scanned. The highlight colour is allowed only when it equals
    // the flat background, because then the two cannot be told apart.
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            QVERIFY(disabled.pixel(x, y) != Rgb(clBtnHighlight)
                || Rgb(clBtnHighlight) == ksBarPainter::FlatBackground().rgb());
}

// In the enhanced look, a button without an image falls back to showing its caption and grows past
// the standard width. A button with an image keeps the glyph style at exactly ButtonWidth.
void tst_TksBarItemControls::standardStyleWithoutGlyphShowsTheCaption()
{
    Form f(bmsEnhanced);
    f.Add("LongCaption")->SetCaption("A long caption");
    TksBarButton *withGlyph = f.Add("Glyph");
    withGlyph->SetImageIndex(0);
    f.Show();
    // Item 0 is the caption-only button, because it was added first.
    auto *noGlyph = static_cast<TksBarButtonControl *>(f.ItemControl(0));
    QCOMPARE(noGlyph->EffectivePaintStyle(), psCaption);
    QVERIFY(noGlyph->GetWidth() > f.manager->ButtonWidth());
    auto *glyph = static_cast<TksBarButtonControl *>(f.ItemControl(1));
    QCOMPARE(glyph->EffectivePaintStyle(), psStandard);
    QCOMPARE(glyph->GetWidth(), f.manager->ButtonWidth());
}

// Widths of captions are kept between layouts: a new caption or another font must still be
// measured again.
void tst_TksBarItemControls::captionWidthsFollowTheCaptionAndTheFont()
{
    Form f(bmsEnhanced);
    TksBarButton *button = f.Add("Caption");
    f.Show();
    // Reads the width from the link's current control on each call.
    auto width = [&] { return static_cast<TksBarButtonControl *>(f.ItemControl(0))->GetWidth(); };
    const QFontMetrics managerMetrics(f.manager->Font());
    const int shortWidth = width();
    button->SetCaption("A much longer caption");
    const int longWidth = width();
    const QString longCaption("A much longer caption");
    // At the same font only the text part changes. If Caption advances 45 and the long caption
    // 130, for example, the button must grow by exactly 85.
    QCOMPARE(longWidth - shortWidth,
        managerMetrics.horizontalAdvance(longCaption) - managerMetrics.horizontalAdvance("Caption"));

    QFont large = f.manager->Font();
    // QFontInfo gives the resolved point size, which is valid even when the font was set in pixels
    // and pointSizeF would return -1.
    large.setPointSizeF(QFontInfo(large).pointSizeF() * 3);
    f.bar->SetFont(large);
    f.bar->SetUseOwnFont(true);
    // The margin after the caption grows with the font as well: at least the text's growth.
    QVERIFY(width() - longWidth >= QFontMetrics(large).horizontalAdvance(longCaption)
            - managerMetrics.horizontalAdvance(longCaption));
    // Back on the manager's font and the first caption, the width must equal shortWidth exactly,
    // so no width measured for the large font or the long caption is reused.
    f.bar->SetUseOwnFont(false);
    button->SetCaption("Caption");
    QCOMPARE(width(), shortWidth);
}

// OnClick records Down() at the moment it runs. Getting true on the first click and false on the
// second shows the checked state flips before the handler is called. AllowAllUp lets the sole
// checked button go back up.
void tst_TksBarItemControls::checkedButtonTogglesBeforeItsClick()
{
    Form f(bmsEnhanced);
    TksBarButton *b = f.Add("Bold");
    b->SetButtonStyle(bsChecked);
    b->SetAllowAllUp(true);
    QList<bool> seen;
    b->OnClick = [&](QObject *) { seen.append(b->Down()); };
    f.Show();
    const QPoint at = f.ItemControl(0)->ItemRect().center();
    f.Click(at);
    f.Click(at);
    QCOMPARE(seen, QList<bool>({true, false}));
    // After the release the control must not be left pressed.
    QVERIFY(!f.ItemControl(0)->Pressed());
}

// A click on the arrow part must call only the drop-down handler, with this button. A click on the
// main part must call only OnClick.
void tst_TksBarItemControls::dropDownPartOpensTheMenuWithoutClicking()
{
    Form f(bmsFlat);
    TksBarButton *b = f.Add("Back");
    b->SetButtonStyle(bsDropDown);
    auto *menu = new TComponent(f.form.get());
    b->SetDropDownMenu(menu);
    int clicks = 0, drops = 0;
    b->OnClick = [&](QObject *) { ++clicks; };
    // The handler is set on the class and captures locals by reference; it is reset at the end of
    // the test.
    TksBarButton::SetDropDownHandler([&](TksBarButton *Button, int, int, bool) {
        QCOMPARE(Button, b);
        ++drops;
    });
    f.Show();
    auto *c = static_cast<TksBarButtonControl *>(f.ItemControl(0));
    // The arrow part is as wide as the manager's drop-down arrow width.
    QCOMPARE(c->DropDownRect().width(), f.manager->DropDownArrowWidth());
    f.Click(c->DropDownRect().center());
    QCOMPARE(drops, 1);
    QCOMPARE(clicks, 0);
    // The point 3 pixels in from the item's top-left corner must hit the main part.
    f.Click(c->ItemRect().topLeft() + QPoint(3, 3));
    QCOMPARE(drops, 1);
    QCOMPARE(clicks, 1);
    TksBarButton::SetDropDownHandler({});
}

// A click in the edit rect opens the in-place editor. Escape hides the editor and keeps the item's
// text, while Return stores the editor's text.
void tst_TksBarItemControls::editingKeepsOrStoresTheText()
{
    Form f(bmsEnhanced);
    auto *edit = f.Add<TksBarEdit>("Edit");
    edit->SetText("old");
    f.Show();
    auto *c = static_cast<TksBarEditControl *>(f.ItemControl(0));
    f.Click(c->EditRect().center());
    QVERIFY(c->IsEditing());
    QVERIFY(c->Editor()->isVisible());
    c->Editor()->setText("typed");
    QTest::keyClick(c->Editor(), Qt::Key_Escape);
    QVERIFY(!c->IsEditing());
    QVERIFY(!c->Editor()->isVisible());
    QCOMPARE(edit->Text(), QStringLiteral("old"));

    f.Click(c->EditRect().center());
    // Reopening starts from the stored text, not from what was typed before Escape.
    QCOMPARE(c->Editor()->text(), QStringLiteral("old"));
    c->Editor()->setText("new");
    QTest::keyClick(c->Editor(), Qt::Key_Return);
    QCOMPARE(edit->Text(), QStringLiteral("new"));

    // A key set to 0 by the item's OnKeyDown never reaches the editor.
    edit->OnKeyDown = [](QObject *, int &Key, Qt::KeyboardModifiers) {
        if (Key == Qt::Key_X)
            Key = 0;
    };
    f.Click(c->EditRect().center());
    c->Editor()->clear();
    // Types a, x and b; the x is cancelled, which leaves ab.
    QTest::keyClicks(c->Editor(), "axb");
    QCOMPARE(c->Editor()->text(), QStringLiteral("ab"));
}

// A read-only combo still lays out its drop button, but a click on that button must open neither
// the control's list nor the item's.
void tst_TksBarItemControls::readOnlyComboDoesNotDrop()
{
    Form f(bmsEnhanced);
    auto *combo = f.Add<TksBarCombo>("Combo");
    combo->SetItems({"One", "Two"});
    combo->SetItemIndex(1);
    combo->SetReadOnly(true);
    f.Show();
    auto *c = static_cast<TksBarComboControl *>(f.ItemControl(0));
    QVERIFY(!c->DropButtonRect().isEmpty());
    f.Click(c->DropButtonRect().center());
    QVERIFY(!c->DroppedDown());
    QVERIFY(!combo->DroppedDown());
}

QTEST_MAIN(tst_TksBarItemControls)
#include "tst_TksBarItemControls.moc"
