// The colour combo: its entries with and without the automatic one, the entry a colour selects
// (none for a custom colour), colours read from a definition, the swatches it draws, and the
// custom colour button with the shared colour dialog.

#include "baritems/ksBarColorFontItems.h"
#include "bars/presentation/ksBarDropDownList.h"
#include "platform/FormReader.h"

#include "PickerForm.h"

#include <QColorDialog>
#include <QPainter>
#include <QTimer>
#include <QtTest>

// Registered so that TColor can be a column in the QTest data tables below.
Q_DECLARE_METATYPE(TColor)

namespace {

// Polls every 10 ms for an active modal widget of type T. When one is found it stops, schedules
// its own deletion and runs Action once. Call it before the call that opens the dialog: that call
// blocks in the dialog's loop, and only this timer can act while it does.
template<class T> void WhenModal(std::function<void(T *)> Action)
{
    auto *timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, Action] {
        if (auto *dialog = qobject_cast<T *>(QApplication::activeModalWidget())) {
            timer->stop();
            timer->deleteLater();
            Action(dialog);
        }
    });
    timer->start();
}

} // namespace

class tst_TksBarColorCombo : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Test mode keeps QStandardPaths away from the user's real directories while the tests
        // run.
        QStandardPaths::setTestModeEnabled(true);
        EnsureDemoFonts();
    }
    void entriesWithAndWithoutAutomatic();
    void colorSelectsTheMatchingEntry_data();
    void colorSelectsTheMatchingEntry();
    void choosingAnEntrySetsTheColor();
    void colorsFromADefinition();
    void swatchesAreDrawnBeforeTheNames();
    void customButton_data();
    void customButton();
    void customButtonOpensTheSharedDialog();
};

void tst_TksBarColorCombo::entriesWithAndWithoutAutomatic()
{
    TksBarColorCombo combo;
    // Defaults: no editor, no automatic entry, and 16 named colours from Black to White. The
    // drop-down count matches the entry count.
    QVERIFY(!combo.ShowEditor());
    QVERIFY(!combo.ShowAutoColor());
    QCOMPARE(combo.AutoColor(), clWindowText);
    QCOMPARE(combo.AutoColorText(), QStringLiteral("(automatic)"));
    QCOMPARE(combo.CustomColorText(), QStringLiteral("(custom)"));
    QCOMPARE(combo.Items().size(), 16);
    QCOMPARE(combo.Items().first(), QStringLiteral("Black"));
    QCOMPARE(combo.Items().last(), QStringLiteral("White"));
    QCOMPARE(combo.DropDownCount(), 16);
    QCOMPARE(combo.Color(), clBlack);

    combo.SetColor(clTeal);
    // The automatic entry is inserted at the front, giving 17 entries. The selected colour
    // survives the shift of indexes, so Text still reads Teal.
    combo.SetShowAutoColor(true);
    QCOMPARE(combo.Items().size(), 17);
    QCOMPARE(combo.Items().first(), QStringLiteral("(automatic)"));
    QCOMPARE(combo.DropDownCount(), 17);
    QCOMPARE(combo.Color(), clTeal);
    QCOMPARE(combo.Text(), QStringLiteral("Teal"));
    // Removing the entry brings the count back to 16, and the colour still stays.
    combo.SetShowAutoColor(false);
    QCOMPARE(combo.DropDownCount(), 16);
    QCOMPARE(combo.Color(), clTeal);
    // A count of one's own choosing stays.
    combo.SetDropDownCount(10);
    combo.SetShowAutoColor(true);
    // Once a count has been set by hand, toggling the automatic entry leaves it alone.
    QCOMPARE(combo.DropDownCount(), 10);
    // The automatic entry's caption follows AutoColorText.
    combo.SetAutoColorText(QStringLiteral("Default"));
    QCOMPARE(combo.Items().first(), QStringLiteral("Default"));
}

void tst_TksBarColorCombo::colorSelectsTheMatchingEntry_data()
{
    QTest::addColumn<bool>("showAuto");
    QTest::addColumn<TColor>("color");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("text");
    // The entries are indexed 0 to 15, with Red at 9. With the automatic entry every index moves
    // up by one, so Red is at 10. A colour that matches no entry gives -1 and empty text.
    QTest::newRow("red") << false << clRed << 9 << "Red";
    QTest::newRow("red after the automatic entry") << true << clRed << 10 << "Red";
    QTest::newRow("white, the last entry") << false << clWhite << 15 << "White";
    QTest::newRow("RGB 123456 is custom") << false << TColor(0x123456) << -1 << "";
    // AutoColor (clWindowText) selects the automatic entry at 0. clBlack is a different value, so
    // it selects Black at 1.
    QTest::newRow("AutoColor selects the automatic entry") << true << clWindowText << 0 << "(automatic)";
    QTest::newRow("black is not automatic") << true << clBlack << 1 << "Black";
}

void tst_TksBarColorCombo::colorSelectsTheMatchingEntry()
{
    QFETCH(bool, showAuto);
    QFETCH(TColor, color);
    QFETCH(int, index);
    QFETCH(QString, text);
    TksBarColorCombo combo;
    combo.SetShowAutoColor(showAuto);
    combo.SetColor(color);
    QCOMPARE(combo.ItemIndex(), index);
    QCOMPARE(combo.Text(), text);
    // For a matched entry the colour read back is the entry's own colour. For a custom colour it
    // is the value that was set.
    QCOMPARE(combo.Color(), index < 0 ? color : combo.EntryColor(index));
}

void tst_TksBarColorCombo::choosingAnEntrySetsTheColor()
{
    TksBarColorCombo combo;
    QList<TColor> seen;
    // OnChange fires once for each real change. The repeated 0x654321 adds nothing, so three
    // colours are seen.
    combo.OnChange = [&](QObject *) { seen.append(combo.Color()); };
    // Index 4 is Navy, so choosing by index sets the colour.
    combo.SetItemIndex(4);
    QCOMPARE(combo.Color(), clNavy);
    combo.SetColor(TColor(0x123456));
    combo.SetColor(TColor(0x654321));
    combo.SetColor(TColor(0x654321));
    QCOMPARE(seen, (QList<TColor> {clNavy, TColor(0x123456), TColor(0x654321)}));
}

void tst_TksBarColorCombo::colorsFromADefinition()
{
    RegisterExtItems();
    QWidget form;
    new TksBarManager(&form);
    // The last Color is given as the plain integer 1193046, which is 0x123456. It is compared
    // below as a custom colour.
    TFormReader::Read(&form, QByteArray(R"({"children": [
        {"class": "TksBarColorCombo", "name": "biFormatFontColor",
         "properties": {"Caption": "Font Color:", "Color": "clBlack", "ShowAutoColor": true}},
        {"class": "TksBarColorCombo", "name": "biAuto",
         "properties": {"Color": "clWindowText", "ShowAutoColor": true}},
        {"class": "TksBarColorCombo", "name": "biCustom", "properties": {"Color": 1193046}}
    ]})"));
    auto *fontColor = form.findChild<TksBarColorCombo *>(QStringLiteral("biFormatFontColor"));
    QCOMPARE(fontColor->Text(), QStringLiteral("Black"));
    // ShowAutoColor read from the definition raises the drop-down count to 17, the same as setting
    // it in code.
    QCOMPARE(fontColor->DropDownCount(), 17);
    // clWindowText together with the automatic entry selects entry 0.
    QCOMPARE(form.findChild<TksBarColorCombo *>(QStringLiteral("biAuto"))->ItemIndex(), 0);
    auto *custom = form.findChild<TksBarColorCombo *>(QStringLiteral("biCustom"));
    QCOMPARE(custom->ItemIndex(), -1);
    QCOMPARE(custom->Color(), TColor(0x123456));
}

void tst_TksBarColorCombo::swatchesAreDrawnBeforeTheNames()
{
    TksBarColorCombo combo;
    const QFont font = MakeFont(QStringLiteral("Tahoma"), 11);
    const QFontMetrics fm(font);
    // A row is four pixels taller than the font height.
    QCOMPARE(combo.MeasureItem(0, fm.height()), fm.height() + 4);
    // The width covers the swatch plus the name and more.
    QVERIFY(combo.ItemWidth(0, fm)
        > TksBarColorCombo::SwatchWidth + fm.horizontalAdvance(QStringLiteral("Black")));

    // One row high, so the middle line at mid crosses the swatch.
    QImage image(120, fm.height() + 4, QImage::Format_RGB32);
    auto draw = [&](int Index) {
        image.fill(Qt::white);
        QPainter p(&image);
        p.setFont(font);
        p.setBrush(Qt::white);
        p.setPen(QColor(0, 0, 0));
        combo.DrawItem(&p, Index, image.rect(), TksOwnerDrawState());
    };
    // The swatch starts at x=2 with a frame in the pen colour (black here). Inside it is a
    // one-pixel clBtnShadow line at x=3, and then the fill (x=15 is red). The frame's right edge
    // is at 2 + SwatchWidth - 1.
    draw(9); // Red
    const int mid = image.height() / 2;
    QCOMPARE(image.pixel(2, mid), qRgb(0, 0, 0)); // the outer frame in the text colour
    QCOMPARE(image.pixel(3, mid), ColorToQColor(clBtnShadow).rgb());
    QCOMPARE(image.pixel(15, mid), qRgb(255, 0, 0));
    QCOMPARE(image.pixel(2 + TksBarColorCombo::SwatchWidth - 1, mid), qRgb(0, 0, 0));

    // A custom colour that is no colour at all: "(custom)" without a swatch.
    combo.SetColor(clNone);
    QCOMPARE(combo.ItemIndex(), -1);
    combo.SetCustomColorText(QString()); // no text either: nothing but the background
    // Index -1 draws the custom colour. clNone draws no swatch, and with empty custom text only
    // the white background is left.
    draw(-1);
    QCOMPARE(image.pixel(2, mid), qRgb(255, 255, 255));
    QCOMPARE(image.pixel(15, mid), qRgb(255, 255, 255));
    // A valid custom colour keeps its swatch.
    combo.SetColor(TColor(0x123456));
    draw(-1);
    // TColor keeps red in the low byte, so 0x123456 is drawn as red 0x56, green 0x34, blue 0x12.
    QCOMPARE(image.pixel(15, mid), qRgb(0x56, 0x34, 0x12));
}

void tst_TksBarColorCombo::customButton_data()
{
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("width");
    // Expected custom-button widths by item height: 20 and 22 give 18, 26 gives 25, 11 gives 11,
    // and 10 gives only 4.
    QTest::newRow("20 high") << 20 << 18;
    QTest::newRow("22 high") << 22 << 18;
    QTest::newRow("26 high") << 26 << 25;
    QTest::newRow("11 high") << 11 << 11;
    QTest::newRow("10 high") << 10 << 4;
}

void tst_TksBarColorCombo::customButton()
{
    QFETCH(int, height);
    QFETCH(int, width);
    QCOMPARE(TksBarColorComboControl::CustomButtonWidth(height), width);
}

void tst_TksBarColorCombo::customButtonOpensTheSharedDialog()
{
    PickerForm f;
    auto *combo = f.Add<TksBarColorCombo>(QStringLiteral("Color"), 120);
    auto *narrow = f.Add<TksBarColorCombo>(QStringLiteral("Narrow"), 20);
    combo->SetShowCustomColorButton(true);
    narrow->SetShowCustomColorButton(true);
    combo->SetColor(clGreen);
    f.Show();
    auto *control = f.ItemControl<TksBarColorComboControl>(0);
    // The button sits at the right end of the item, and the edit area ends before it. The 20-pixel
    // item below gets no button at all.
    const QRect button = control->CustomButtonRect();
    QVERIFY(!button.isEmpty());
    QCOMPARE(button.width(), TksBarColorComboControl::CustomButtonWidth(control->ItemRect().height()));
    QCOMPARE(button.right(), control->ItemRect().right());
    QVERIFY(control->EditRect().right() < button.left());
    // Too narrow an item has no button.
    QVERIFY(f.ItemControl<TksBarColorComboControl>(1)->CustomButtonRect().isEmpty());

    QColor seeded;
    // Set up before the click, because the click opens the dialog modally. The handler records the
    // colour the dialog opens with, then accepts 0x123456.
    WhenModal<QColorDialog>([&](QColorDialog *dialog) {
        seeded = dialog->currentColor();
        dialog->setCurrentColor(QColor(0x12, 0x34, 0x56));
        dialog->accept();
    });
    ClickAt(control->ParentBarControl(), button.center());
    // QTRY_COMPARE retries while events run, so the colour may arrive after the click returns. The
    // expected value is 0x123456 in TColor order.
    QTRY_COMPARE(combo->Color(), TColor(0x563412));
    // The dialog opens on the combo's current colour: clGreen, which is 0,128,0.
    QCOMPARE(seeded, QColor(0, 128, 0));
    // The chosen colour matches no entry, so no entry is selected.
    QCOMPARE(combo->ItemIndex(), -1);
    QColorDialog *shared = ksBarPickerDialogs::ColorDialog();

    // Cancel keeps the colour; the dialog is the same one.
    WhenModal<QColorDialog>([&](QColorDialog *dialog) {
        QCOMPARE(dialog, shared);
        dialog->reject();
    });
    // The same shared dialog is reused. Rejecting it returns false and leaves the colour alone.
    QVERIFY(!combo->ExecuteColorDialog());
    QCOMPARE(combo->Color(), TColor(0x563412));

    // The list: a click on an entry chooses it.
    QVERIFY(control->DropDown());
    auto *list = qobject_cast<TksBarDropDownListBox *>(control->Window());
    QVERIFY(list);
    // Entry 11 is Yellow. A click on it both chooses the colour and closes the list.
    ClickAt(list, list->EntryRect(11).center());
    QCOMPARE(combo->Color(), clYellow);
    QVERIFY(!control->DroppedDown());
}

QTEST_MAIN(tst_TksBarColorCombo)
#include "tst_TksBarColorCombo.moc"
