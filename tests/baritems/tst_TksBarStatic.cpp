// The status bar items: static text (borders, sizes, clicking), progress item (limits,
// stepping with wrap, the filled part) and large button (size rules, image choice).

#include "Fixture.h"
#include "baritems/ksBarStaticItems.h"
#include "bars/presentation/ksBarPainter.h"
#include "platform/Colors.h"

#include <QtTest>

using namespace ksBarExtLayout;

namespace {

// Returns a pixmap of the given size filled with one colour, used as a test image whose pixels are
// known.
QPixmap Solid(const QSize &Size, const QColor &Color)
{
    QPixmap p(Size);
    p.fill(Color);
    return p;
}

} // namespace

class tst_TksBarStatic : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // Border widths for each style: none takes 0 pixels, lowered and raised take 1, etched and
    // bump take 2.
    void staticParts_data()
    {
        QTest::addColumn<int>("border");
        QTest::addColumn<int>("width");
        QTest::newRow("none") << int(sbsNone) << 0;
        QTest::newRow("lowered") << int(sbsLowered) << 1;
        QTest::newRow("raised") << int(sbsRaised) << 1;
        QTest::newRow("etched") << int(sbsEtched) << 2;
        QTest::newRow("bump") << int(sbsBump) << 2;
    }
    // The 200x22 rect is laid out with left indent 3, right indent 4, a 16x16 glyph, a 50-pixel
    // caption and no bar. The inner rect loses the border on every side. The glyph cell starts
    // after the border and the left indent and is 4 pixels wider than the image. The caption fills
    // the space up to the right indent. For a lowered border the full width is 2+3+4+20+50 = 79.
    void staticParts()
    {
        QFETCH(int, border);
        QFETCH(int, width);
        const auto style = TksBarStaticBorderStyle(border);
        QCOMPARE(StaticBorderWidth(style), width);
        const QRect r(10, 5, 200, 22);
        const TksStaticParts parts = StaticParts(r, style, 3, 4, QSize(16, 16), 50, 0);
        QCOMPARE(parts.Inner, r.adjusted(width, width, -width, -width));
        QCOMPARE(parts.Glyph.left(), r.left() + width + 3);
        QCOMPARE(parts.Glyph.width(), 16 + 4);
        QCOMPARE(parts.Caption.left(), parts.Glyph.right() + 1);
        QCOMPARE(parts.Caption.right(), r.right() - width - 4);
        QVERIFY(parts.Bar.isNull());
        QCOMPARE(StaticWidth(style, 3, 4, QSize(16, 16), 50, 0), 2 * width + 3 + 4 + 20 + 50);
        QCOMPARE(StaticWidth(style, 0, 0, QSize(), 50, 0), 2 * width + 50);
    }

    // Lowered border in a 300x24 rect: the inner area is x 1..298 and 22 high. The caption is 60
    // wide at x=1, and the bar starts 4 pixels after it at x=65 and runs to the inner right edge.
    // The bar is 22*2/3 = 14 high, so its top is 1+(22-14)/2 = 5. The needed width is 2+60+4+150 =
    // 216.
    void progressBarFollowsTheCaption()
    {
        const QRect r(0, 0, 300, 24);
        const TksStaticParts parts = StaticParts(r, sbsLowered, 0, 0, QSize(), 60, 150);
        QCOMPARE(parts.Caption, QRect(1, 1, 60, 22));
        QCOMPARE(parts.Bar.left(), 1 + 60 + 4);
        QCOMPARE(parts.Bar.right(), r.right() - 1);
        // Two thirds of the inner thickness, centred across.
        QCOMPARE(parts.Bar.height(), 22 * 2 / 3);
        QCOMPARE(parts.Bar.top(), 1 + (22 - 14) / 2);
        QCOMPARE(StaticWidth(sbsLowered, 0, 0, QSize(), 60, 150), 2 + 60 + 4 + 150);
    }

    // Each of the four properties is clamped to 0..600: 700 becomes 600, -5 becomes 0, 80 stays.
    void sizesAndIndentsAreLimited_data()
    {
        QTest::addColumn<QByteArray>("property");
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("kept");
        for (const char *p : {"Width", "Height", "LeftIndent", "RightIndent"}) {
            QTest::addRow("%s 700", p) << QByteArray(p) << 700 << 600;
            QTest::addRow("%s -5", p) << QByteArray(p) << -5 << 0;
            QTest::addRow("%s 80", p) << QByteArray(p) << 80 << 80;
        }
    }
    void sizesAndIndentsAreLimited()
    {
        QFETCH(QByteArray, property);
        QFETCH(int, value);
        QFETCH(int, kept);
        TksBarStatic item;
        // setProperty returns true only for a declared property, so this also checks that each
        // name exists on TksBarStatic.
        QVERIFY(item.setProperty(property, value));
        QCOMPARE(item.property(property).toInt(), kept);
    }

    // The control's width adds up the two lowered border pixels, the left indent 3, the caption's
    // advance in the bar font, and 4 more. Hiding the caption leaves only 2+3. A fixed Width and
    // Height then set the item rect directly once the layout has settled.
    void staticSizeOnABar()
    {
        ExtForm f;
        auto *item = f.Add<TksBarStatic>("Static Lowered");
        item->SetBorderStyle(sbsLowered);
        item->SetLeftIndent(3);
        f.Show();
        auto *c = f.Control<TksBarStaticControl>(0);
        QVERIFY(c);
        const QFontMetrics fm(f.BarControl()->BarFont());
        QCOMPARE(c->GetWidth(), 2 + 3 + fm.horizontalAdvance("Static Lowered") + 4);
        item->SetShowCaption(false);
        QCOMPARE(c->GetWidth(), 2 + 3);
        item->SetWidth(120);
        item->SetHeight(30);
        f.Settle();
        QCOMPARE(f.bar->ItemLinks()->Items(0)->ItemRect.width(), 120);
        QCOMPARE(f.bar->ItemLinks()->Items(0)->ItemRect.height(), 30);
    }

    // Each row gives the manager look, the border style and the system colour expected at three
    // pixels 10 pixels in from the left: the top row, the bottom row and the row just inside the
    // top. In the flat look an etched border draws shadow on all three.
    void bordersArePainted_data()
    {
        QTest::addColumn<int>("look");
        QTest::addColumn<int>("border");
        QTest::addColumn<int>("outerTopLeft");
        QTest::addColumn<int>("outerBottomRight");
        QTest::addColumn<int>("innerTopLeft");
        QTest::newRow("lowered") << int(bmsStandard) << int(sbsLowered) << int(clBtnShadow)
                                 << int(clBtnHighlight) << int(clBtnFace);
        QTest::newRow("raised") << int(bmsStandard) << int(sbsRaised) << int(clBtnHighlight)
                                << int(clBtnShadow) << int(clBtnFace);
        QTest::newRow("etched") << int(bmsEnhanced) << int(sbsEtched) << int(clBtnShadow)
                                << int(clBtnHighlight) << int(clBtnHighlight);
        QTest::newRow("bump") << int(bmsEnhanced) << int(sbsBump) << int(clBtnHighlight) << int(clBtnShadow)
                              << int(clBtnShadow);
        QTest::newRow("flat: two shadow frames")
            << int(bmsFlat) << int(sbsEtched) << int(clBtnShadow) << int(clBtnShadow) << int(clBtnShadow);
    }
    void bordersArePainted()
    {
        QFETCH(int, look);
        QFETCH(int, border);
        QFETCH(int, outerTopLeft);
        QFETCH(int, outerBottomRight);
        QFETCH(int, innerTopLeft);
        // The bar look comes from the manager style passed to the fixture, so the same border
        // style can paint differently.
        ExtForm f {TksBarManagerStyle(look)};
        auto *item = f.Add<TksBarStatic>("Static");
        item->SetBorderStyle(TksBarStaticBorderStyle(border));
        item->SetWidth(80);
        f.Show();
        const QRect r = f.bar->ItemLinks()->Items(0)->ItemRect;
        const QImage shot = f.Shot();
        // Maps a system colour constant to the RGB that ksBarPainter paints with, for comparison
        // with the raw pixel values of the screenshot.
        auto rgb = [](int c) { return ksBarPainter::Sys(c).rgb(); };
        QCOMPARE(shot.pixel(r.left() + 10, r.top()), rgb(outerTopLeft));
        QCOMPARE(shot.pixel(r.left() + 10, r.bottom()), rgb(outerBottomRight));
        QCOMPARE(shot.pixel(r.left() + 10, r.top() + 1), rgb(innerTopLeft));
    }

    // Without AllowClick a click on the static item does nothing and its control cannot be
    // selected; after SetAllowClick(true) the same click raises OnClick once.
    void clickedOnlyWithAllowClick()
    {
        ExtForm f;
        auto *item = f.Add<TksBarStatic>("Static");
        int clicks = 0;
        item->OnClick = [&](QObject *) { ++clicks; };
        f.Show();
        const QPoint at = f.bar->ItemLinks()->Items(0)->ItemRect.center();
        ExtForm::Click(f.BarControl(), at);
        QCOMPARE(clicks, 0);
        QVERIFY(!f.Control(0)->CanSelect());
        item->SetAllowClick(true);
        ExtForm::Click(f.BarControl(), at);
        QCOMPARE(clicks, 1);
    }

    // Min, max and position are set in that order. In the last row SetMin(150) lies above the max,
    // so it raises the max; SetMax(100) then lowers the min to 100, and position 0 is clamped up
    // to 100.
    void progressLimits_data()
    {
        QTest::addColumn<QList<int>>("setMinMaxPosition"); // Min, Max, Position in that order
        QTest::addColumn<int>("min");
        QTest::addColumn<int>("max");
        QTest::addColumn<int>("position");
        QTest::newRow("plain") << QList<int> {10, 50, 30} << 10 << 50 << 30;
        QTest::newRow("position above max") << QList<int> {0, 100, 140} << 0 << 100 << 100;
        QTest::newRow("position below min") << QList<int> {20, 100, 5} << 20 << 100 << 20;
        QTest::newRow("min above max raises max, a lower max then lowers min")
            << QList<int> {150, 100, 0} << 100 << 100 << 100;
    }
    void progressLimits()
    {
        QFETCH(QList<int>, setMinMaxPosition);
        QFETCH(int, min);
        QFETCH(int, max);
        QFETCH(int, position);
        TksBarProgressItem item;
        // A progress item starts with a lowered border, unlike the plain static item.
        QCOMPARE(item.BorderStyle(), sbsLowered);
        item.SetMin(setMinMaxPosition.at(0));
        item.SetMax(setMinMaxPosition.at(1));
        item.SetPosition(setMinMaxPosition.at(2));
        QCOMPARE(item.Min(), min);
        QCOMPARE(item.Max(), max);
        QCOMPARE(item.Position(), position);
        // A max below min lowers min and the position with it.
        item.SetMax(min - 10);
        QCOMPARE(item.Min(), min - 10);
        QCOMPARE(item.Position(), min - 10);
    }

    // The range is the default one, which these rows treat as 0..100. A step that lands exactly on
    // the max stays there. A step that overshoots wraps by the amount it overshoots: 95+10 gives
    // 5, and 5-10 gives 95.
    void progressStepsWrap_data()
    {
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("step");
        QTest::addColumn<int>("after");
        QTest::newRow("plain step") << 20 << 10 << 30;
        QTest::newRow("to the end") << 90 << 10 << 100;
        QTest::newRow("past max wraps") << 95 << 10 << 5;
        QTest::newRow("below min wraps") << 5 << -10 << 95;
    }
    // Position is set before Step, so the wrap happens only in StepIt and not in SetPosition.
    void progressStepsWrap()
    {
        QFETCH(int, position);
        QFETCH(int, step);
        QFETCH(int, after);
        TksBarProgressItem item;
        item.SetPosition(position);
        item.SetStep(step);
        item.StepIt();
        QCOMPARE(item.Position(), after);
    }

    void progressFill_data()
    {
        QTest::addColumn<int>("position");
        QTest::addColumn<bool>("smooth");
        QTest::addColumn<int>("blocks");
        QTest::addColumn<int>("filled");
        // Inside 100 x 12: blocks 8 long with 2-pixel gaps.
        QTest::newRow("empty") << 0 << true << 0 << 0;
        QTest::newRow("half, smooth") << 50 << true << 1 << 50;
        QTest::newRow("full, smooth") << 100 << true << 1 << 100;
        // Half of 100 pixels is 50; 8-pixel blocks with 2-pixel gaps start at x 0, 10, 20, 30 and
        // 40, so five blocks fit, 40 pixels filled.
        QTest::newRow("half, blocks") << 50 << false << 5 << 40;
        // A position of 3 fills less than one block, so it is drawn as a single block 3 pixels
        // wide.
        QTest::newRow("a sliver is one short block") << 3 << false << 1 << 3;
    }
    // Every fill rect takes the full height of the inside rect and lies inside it. An empty range
    // (min = max = 5) gives no rects, whatever the position.
    void progressFill()
    {
        QFETCH(int, position);
        QFETCH(bool, smooth);
        QFETCH(int, blocks);
        QFETCH(int, filled);
        const QRect inside(0, 0, 100, 12);
        const QList<QRect> fill = ProgressFill(inside, 0, 100, position, smooth);
        QCOMPARE(fill.size(), blocks);
        int total = 0;
        for (const QRect &r : fill) {
            total += r.width();
            QCOMPARE(r.height(), 12);
            QVERIFY(inside.contains(r));
        }
        QCOMPARE(total, filled);
        QVERIFY(ProgressFill(inside, 5, 5, 5, true).isEmpty());
    }

    // At position 50 with smooth fill, the bar, 2 pixels inset, shows the highlight colour a
    // quarter of the way along and the button face three quarters of the way along. Its width is
    // DefaultBarLength.
    void progressIsPaintedAfterItsCaption()
    {
        ExtForm f;
        auto *item = f.Add<TksBarProgressItem>("Progress:");
        item->SetSmooth(true);
        item->SetPosition(50);
        f.Show();
        auto *c = f.Control<TksBarProgressControl>(0);
        const QRect r = f.bar->ItemLinks()->Items(0)->ItemRect;
        const TksStaticParts parts = c->Parts(r);
        QCOMPARE(parts.Bar.width(), TksBarProgressControl::DefaultBarLength);
        const QImage shot = f.Shot();
        const QRect inside = parts.Bar.adjusted(2, 2, -2, -2);
        const int y = inside.center().y();
        QCOMPARE(shot.pixel(inside.left() + inside.width() / 4, y), ksBarPainter::Sys(clHighlight).rgb());
        QCOMPARE(shot.pixel(inside.left() + inside.width() * 3 / 4, y), ksBarPainter::Sys(clBtnFace).rgb());
    }

    // Rows of image size, text size, layout and drop-down width with the expected button size.
    // With nothing the size is 30x26; a 32x32 image gives 42x38; a 13-pixel drop-down part adds 13
    // to the width (55).
    void largeButtonSize_data()
    {
        QTest::addColumn<QSize>("image");
        QTest::addColumn<QSize>("text");
        QTest::addColumn<int>("layout");
        QTest::addColumn<int>("dropDown");
        QTest::addColumn<QSize>("size");
        QTest::newRow("nothing") << QSize() << QSize() << int(glTop) << 0 << QSize(30, 26);
        QTest::newRow("image") << QSize(32, 32) << QSize() << int(glTop) << 0 << QSize(42, 38);
        QTest::newRow("caption below") << QSize(32, 32) << QSize(20, 13) << int(glTop) << 0 << QSize(42, 52);
        QTest::newRow("wide caption below")
            << QSize(32, 32) << QSize(60, 13) << int(glBottom) << 0 << QSize(76, 52);
        QTest::newRow("caption beside")
            << QSize(20, 20) << QSize(40, 13) << int(glLeft) << 0 << QSize(76, 26);
        QTest::newRow("tall caption beside")
            << QSize(8, 8) << QSize(40, 30) << int(glRight) << 0 << QSize(64, 36);
        // Drop-down width 13 on the same 32x32 image as the "image" row, so only the width
        // changes.
        QTest::newRow("drop-down part") << QSize(32, 32) << QSize() << int(glTop) << 13 << QSize(55, 38);
    }
    void largeButtonSize()
    {
        QFETCH(QSize, image);
        QFETCH(QSize, text);
        QFETCH(int, layout);
        QFETCH(int, dropDown);
        QFETCH(QSize, size);
        QCOMPARE(LargeButtonSize(image, text, TksBarLargeButtonGlyphLayout(layout), dropDown), size);
    }

    // A 32x32 red image in the manager's large image list is the button's large image. With no
    // caption the button is 42x38, the same as the image-only row of largeButtonSize.
    void largeButtonImageChoice()
    {
        ExtForm f;
        auto *large = new TImageList(f.form.get(), 32, 32);
        large->Add(Solid({32, 32}, QColor(200, 0, 0)));
        f.manager->SetLargeImages(large);
        auto *item = f.Add<TksBarLargeButton>("Back");
        item->SetLargeImageIndex(0);
        item->SetShowCaption(false);
        f.Show();
        auto *c = f.Control<TksBarLargeButtonControl>(0);
        QVERIFY(c);
        QCOMPARE(QSize(c->GetWidth(), c->GetHeight()), QSize(42, 38));
        // Without a hot image the large one shows when hot too.
        QCOMPARE(c->Image(true).toImage().pixelColor(5, 5), QColor(200, 0, 0));
        item->SetHotGlyph(Solid({32, 32}, QColor(0, 0, 200)));
        QCOMPARE(c->Image(true).toImage().pixelColor(5, 5), QColor(0, 0, 200));
        QCOMPARE(c->Image(false).toImage().pixelColor(5, 5), QColor(200, 0, 0));
        // Not hot, AutoGrayScale draws the image grey; without it, in colour.
        const QRect r = f.bar->ItemLinks()->Items(0)->ItemRect;
        QColor shown = f.Shot().pixelColor(r.center());
        QCOMPARE(shown.red(), shown.green());
        item->SetAutoGrayScale(false);
        shown = f.Shot().pixelColor(r.center());
        QCOMPARE(shown, QColor(200, 0, 0));
        // Image indexes below -1 are refused; a fixed size wins.
        item->SetLargeImageIndex(-7);
        // -7 is refused, so the index stays at the 0 set before.
        QCOMPARE(item->LargeImageIndex(), 0);
        item->SetWidth(50);
        QCOMPARE(c->GetWidth(), 50);
    }

    // A fixed width narrower than a shown caption (and the drop-down part) widens to hold it; a
    // wide enough one, or a button without a caption, keeps it.
    void largeButtonWidthHoldsTheCaption_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<bool>("dropDown");
        QTest::addColumn<bool>("showCaption");
        QTest::addColumn<bool>("kept");
        QTest::newRow("short caption") << "Go" << false << true << true;
        QTest::newRow("long caption") << "Forward and onward" << false << true << false;
        QTest::newRow("caption beside a drop-down part") << "Forward" << true << true << false;
        QTest::newRow("no caption shown") << "Forward and onward" << true << false << true;
    }
    // The item rect is never narrower than the fixed 50, and equals 50 exactly when kept. When a
    // caption is shown, the caption's part is laid out again from the button's rect, without the
    // drop-down part. That part must be at least as wide as the caption's advance in the bar font.
    void largeButtonWidthHoldsTheCaption()
    {
        QFETCH(QString, caption);
        QFETCH(bool, dropDown);
        QFETCH(bool, showCaption);
        QFETCH(bool, kept);
        ExtForm f;
        auto *item = f.Add<TksBarLargeButton>(caption);
        item->SetWidth(50);
        item->SetShowCaption(showCaption);
        if (dropDown)
            item->SetButtonStyle(bsDropDown);
        f.Show();
        auto *c = f.Control<TksBarLargeButtonControl>(0);
        QVERIFY(c);
        const QRect r = f.bar->ItemLinks()->Items(0)->ItemRect;
        QCOMPARE(r.width() == 50, kept);
        QVERIFY(r.width() >= 50);
        if (!showCaption)
            return;
        // The caption's part of the button, as the button lays it out, holds the caption.
        QRect main = r;
        if (dropDown)
            main.setRight(c->DropDownRect().left() - 1);
        const QFontMetrics metrics(f.BarControl()->BarFont());
        const TksLargeButtonParts parts = LargeButtonParts(
            main, QSize(), QSize(metrics.horizontalAdvance(caption), metrics.height()), item->GlyphLayout());
        QVERIFY2(parts.Caption.width() >= metrics.horizontalAdvance(caption),
            qPrintable(
                QString("%1 of %2 px").arg(parts.Caption.width()).arg(metrics.horizontalAdvance(caption))));
    }
};

QTEST_MAIN(tst_TksBarStatic)
#include "tst_TksBarStatic.moc"
