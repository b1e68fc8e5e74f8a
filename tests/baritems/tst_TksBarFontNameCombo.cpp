// The font-name combo: the installed families, the text it takes on a bar, the marks of outline
// and bitmap fonts before the names, and the shared font dialog.

#include "baritems/ksBarColorFontItems.h"
#include "baritems/ksBarComboGlyphs.h"

#include "PickerForm.h"

#include <QFontDatabase>
#include <QFontDialog>
#include <QPainter>
#include <QTimer>
#include <QtTest>

// Checks the font-name bar combo against the system font database. It covers the combo's defaults
// and its sorted, non-private family list, and the rule that a combo placed on a bar accepts only
// listed names, matched without regard to case. It also checks the outline or bitmap glyph painted
// before each entry, and that a menu click opens the shared font dialog seeded with the current
// name and takes the chosen family as the text. initTestCase runs first, so the demo fonts are in
// place before any combo reads the families.
class tst_TksBarFontNameCombo : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Switches QStandardPaths to its test locations, so anything the code under test writes
        // stays out of the user's own folders.
        QStandardPaths::setTestModeEnabled(true);
        // The checks below expect Tahoma among the installed families.
        EnsureDemoFonts();
    }
    void listsTheInstalledFamiliesSorted();
    void onABarOnlyAListedNameIsTaken();
    void entriesAreMarkedByFontKind();
    void menuClickRunsTheSharedFontDialog();
};

void tst_TksBarFontNameCombo::listsTheInstalledFamiliesSorted()
{
    TksBarFontNameCombo combo;
    QCOMPARE(combo.DropDownCount(), 12);
    QVERIFY(combo.Sorted());
    QCOMPARE(combo.Width(), 160);
    QVERIFY(!combo.ShowEditor());
    QVERIFY(!combo.Glyph().isNull());
    const QStringList items = combo.Items();
    QVERIFY(items.contains(QStringLiteral("Tahoma")));
    QCOMPARE(items.size(), TksBarFontNameCombo::InstalledFamilies().size());
    // The comparison is strict and ignores case, so it also fails on two names that differ only in
    // case; a failure reports the later name.
    for (int i = 1; i < items.size(); ++i)
        QVERIFY2(items.at(i - 1).compare(items.at(i), Qt::CaseInsensitive) < 0, qPrintable(items.at(i)));
    // Private families are hidden system fonts and must never reach the list.
    for (const QString &family : items)
        QVERIFY(!QFontDatabase::isPrivateFamily(family));
}

void tst_TksBarFontNameCombo::onABarOnlyAListedNameIsTaken()
{
    TksBarFontNameCombo loose;
    loose.SetText(QStringLiteral("No Such Font"));
    QCOMPARE(loose.Text(), QStringLiteral("No Such Font")); // not on a bar: taken as it is

    PickerForm f;
    auto *combo = f.Add<TksBarFontNameCombo>(QStringLiteral("Font"), 160);
    f.Show();
    // On a shown bar, a name typed in another case is replaced by the listed spelling and selects
    // that entry.
    combo->SetText(QStringLiteral("tahoma"));
    QCOMPARE(combo->Text(), QStringLiteral("Tahoma"));
    QCOMPARE(combo->Items().at(combo->ItemIndex()), QStringLiteral("Tahoma"));
    // An unknown name is refused and the previous text stays, while an empty string clears the
    // text.
    combo->SetText(QStringLiteral("No Such Font"));
    QCOMPARE(combo->Text(), QStringLiteral("Tahoma"));
    combo->SetText(QString());
    QCOMPARE(combo->Text(), QString());
}

void tst_TksBarFontNameCombo::entriesAreMarkedByFontKind()
{
    QVERIFY(TksBarFontNameCombo::IsTrueType(QStringLiteral("Tahoma")));
    QVERIFY(!TksBarFontNameCombo::IsTrueType(QStringLiteral("Generated Sans 0001")));
    TksBarFontNameCombo combo;
    combo.SetItems({QStringLiteral("Tahoma"), QStringLiteral("Generated Sans 0001")});
    // Sorting may reorder the two entries, so Tahoma's index is looked up, and the other index is
    // 1 - tahoma (0 when Tahoma sits at 1).
    const int tahoma = int(combo.Items().indexOf(QStringLiteral("Tahoma")));
    const int generated = 1 - tahoma;
    const QFontMetrics fm(MakeFont(QStringLiteral("Tahoma"), 11));
    // An entry is as wide as the glyph column plus the advance of its text in the given metrics.
    QCOMPARE(combo.ItemWidth(tahoma, fm),
        TksBarFontNameCombo::GlyphWidth + fm.horizontalAdvance(QStringLiteral("Tahoma")));

    // The mark drawn at the left of each entry is the glyph of its kind.
    auto markOf = [&](int Index) {
        // Paints entry Index on a white 200x20 image and cuts out the 16x16 square at (2, 2) where
        // the mark is expected.
        QImage image(200, 20, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        QPainter p(&image);
        p.setBrush(Qt::white);
        p.setPen(Qt::black);
        combo.DrawItem(&p, Index, image.rect(), TksOwnerDrawState());
        p.end();
        return image.copy(2, 2, 16, 16);
    };
    auto glyphOn = [](ksBarComboGlyphs::TGlyph Which) {
        QImage image(16, 16, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        QPainter p(&image);
        p.drawPixmap(0, 0, ksBarComboGlyphs::Glyph(Which));
        return image;
    };
    QCOMPARE(markOf(tahoma), glyphOn(ksBarComboGlyphs::gTrueTypeFont));
    QCOMPARE(markOf(generated), glyphOn(ksBarComboGlyphs::gNonTrueTypeFont));
    // If both glyphs were equal, the two comparisons above would pass whatever mark was drawn.
    QVERIFY(glyphOn(ksBarComboGlyphs::gTrueTypeFont) != glyphOn(ksBarComboGlyphs::gNonTrueTypeFont));
}

void tst_TksBarFontNameCombo::menuClickRunsTheSharedFontDialog()
{
    PickerForm f;
    auto *combo = f.Add<TksBarFontNameCombo>(QStringLiteral("Font"), 160);
    f.Show();
    combo->SetText(QStringLiteral("Tahoma"));
    QString seeded;
    auto *timer = new QTimer(this);
    // MenuClick runs the dialog modally and returns only once it closes, so this timer polls every
    // 10 ms for the dialog. When it finds it, it stops, records the seeded family, picks the first
    // listed family and accepts.
    connect(timer, &QTimer::timeout, this, [&, timer] {
        auto *dialog = qobject_cast<QFontDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        timer->stop();
        seeded = dialog->currentFont().family();
        dialog->setCurrentFont(QFont(combo->Items().first()));
        dialog->accept();
    });
    timer->start(10);
    combo->MenuClick(nullptr);
    QCOMPARE(seeded, QStringLiteral("Tahoma"));
    QCOMPARE(combo->Text(), combo->Items().first());
    // Two calls yield the same dialog object, so every combo shares one.
    QCOMPARE(ksBarPickerDialogs::FontDialog(), ksBarPickerDialogs::FontDialog());
}

QTEST_MAIN(tst_TksBarFontNameCombo)
#include "tst_TksBarFontNameCombo.moc"
