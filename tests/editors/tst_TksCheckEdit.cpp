// The check edit: toggling by mouse, keyboard and accelerator, its events, the box and
// caption geometry, glyph strips and the box in each button style.

#include "editors/ksEdLib.h"

#include <QAccessible>
#include <QPainter>
#include <QtTest>

using StateList = QList<int>;

// Tests the check edit widget: toggling by mouse, keyboard, accelerator and accessibility actions,
// the order of its click and change callbacks, and the free layout, glyph-index and box-flag
// helpers. It also checks the pixels painted for the box in each button style. Most slots build a
// Fixture, which owns a window holding a captioned edit and records each callback in one list, so
// a test can compare both the count and the order of events. Data-driven slots take their rows
// through QFETCH. Pixel tests grab the widget and read colours at points taken from ContentLayout,
// so they follow the layout rather than fixed coordinates.
class tst_TksCheckEdit : public QObject
{
    Q_OBJECT

private:
    // The window owns the edit as a child, so the edit is destroyed with the fixture.
    struct Fixture
    {
        QWidget window;
        TksCheckEdit *edit;
        // Each OnClick appends "click" and each OnChange appends "change", so one list keeps the
        // order in which the two callbacks fire.
        QStringList log;
        Fixture()
        {
            window.resize(200, 60);
            edit = new TksCheckEdit(&window);
            edit->setGeometry(10, 10, 150, 21);
            // The ampersand makes B the accelerator that keyboard() reaches with Alt+B; the
            // accessible name drops it and reads "Bold".
            edit->SetCaption(QStringLiteral("&Bold"));
            // Both lambdas capture this, so a Fixture must stay where it was built; a copy or move
            // would leave them writing to the old log.
            edit->OnClick = [this](QObject *) { log << QStringLiteral("click"); };
            edit->OnChange = [this](QObject *) { log << QStringLiteral("change"); };
        }
        // A failing QVERIFY here returns only from Show, not from the calling test slot.
        void Show()
        {
            window.show();
            window.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&window));
        }
    };

private slots:
    void clicksCycleStates_data()
    {
        QTest::addColumn<bool>("allowGrayed");
        QTest::addColumn<StateList>("states");
        // Each click starts from the state left by the one before it, beginning at unchecked. With
        // two states it alternates. With AllowGrayed the cycle is unchecked, grayed, checked,
        // unchecked, then grayed again.
        QTest::newRow("two states") << false << StateList {cbsChecked, cbsUnchecked, cbsChecked};
        QTest::newRow("three states") << true << StateList {cbsGrayed, cbsChecked, cbsUnchecked, cbsGrayed};
    }

    void clicksCycleStates()
    {
        QFETCH(bool, allowGrayed);
        QFETCH(StateList, states);
        Fixture f;
        f.Show();
        f.edit->SetAllowGrayed(allowGrayed);
        for (int expected : states) {
            QTest::mouseClick(f.edit, Qt::LeftButton, {}, QPoint(8, 10));
            QCOMPARE(int(f.edit->State()), expected);
        }
        // Every click fires exactly one "click" and one "change", so four clicks give eight
        // entries, and the first pair shows click comes before change.
        QCOMPARE(f.log.size(), 2 * states.size());
        QCOMPARE(f.log.mid(0, 2), QStringList({"click", "change"}));
        QVERIFY(f.edit->Modified());
    }

    // The edit is never shown, so this works only through the accessibility interface. From
    // unchecked, with AllowGrayed, toggle moves to grayed and reports the mixed state. Press then
    // moves to checked. Both actions log the same callbacks as a mouse click.
    void screenReadersSeeACheckBox()
    {
        Fixture f;
        f.edit->SetAllowGrayed(true);
        QAccessibleInterface *a = QAccessible::queryAccessibleInterface(f.edit);
        QVERIFY(a);
        QCOMPARE(a->role(), QAccessible::CheckBox);
        QCOMPARE(a->text(QAccessible::Name), QString("Bold"));
        QVERIFY(a->state().checkable);
        QVERIFY(!a->state().checked);
        QAccessibleActionInterface *actions = a->actionInterface();
        QVERIFY(actions);
        actions->doAction(QAccessibleActionInterface::toggleAction());
        QCOMPARE(f.edit->State(), cbsGrayed);
        QVERIFY(a->state().checkStateMixed);
        actions->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(f.edit->State(), cbsChecked);
        QVERIFY(a->state().checked && !a->state().checkStateMixed);
        QCOMPARE(f.log, QStringList({"click", "change", "click", "change"}));
    }

    void stateEvents()
    {
        Fixture f;
        f.edit->SetState(cbsGrayed);
        // Whatever SetState logged is discarded, so only the events from SetChecked are compared.
        f.log.clear();
        f.edit->SetChecked(true);
        QCOMPARE(f.edit->State(), cbsChecked);
        QCOMPARE(f.log, QStringList({"click", "change"}));
        f.log.clear();
        // Setting the state the edit already has fires no events.
        f.edit->SetState(cbsChecked);
        QVERIFY(f.log.isEmpty());
        // SetStateFromData changes the state without events and leaves Modified false.
        f.edit->SetStateFromData(cbsUnchecked);
        QCOMPARE(f.edit->State(), cbsUnchecked);
        QVERIFY(f.log.isEmpty());
        QVERIFY(!f.edit->Modified()); // only the user's toggle marks it
        // The State property accepts the enumerator's name as a string, and setProperty returns
        // true.
        QVERIFY(f.edit->setProperty("State", QStringLiteral("cbsGrayed")));
        QCOMPARE(f.edit->State(), cbsGrayed);
    }

    void mouseTracking()
    {
        Fixture f;
        f.Show();
        // (170, 40) lies outside the 150 × 21 edit.
        const QPoint inside(8, 10), outside(170, 40);
        QTest::mousePress(f.edit, Qt::LeftButton, {}, inside);
        QVERIFY(f.edit->Pressed());
        QVERIFY(f.edit->Tracking());
        QTest::mouseMove(f.edit, outside);
        // Leaving the edit clears Pressed, but Tracking stays on until the release.
        QVERIFY(!f.edit->Pressed());
        QTest::mouseRelease(f.edit, Qt::LeftButton, {}, outside);
        // A release outside does not toggle, so the state is still the initial unchecked.
        QCOMPARE(f.edit->State(), cbsUnchecked);
        QVERIFY(!f.edit->Tracking());

        QTest::mousePress(f.edit, Qt::LeftButton, {}, inside);
        QTest::mouseMove(f.edit, outside);
        // Moving back inside while the button is held sets Pressed again, and the release there
        // toggles.
        QTest::mouseMove(f.edit, inside);
        QVERIFY(f.edit->Pressed());
        QTest::mouseRelease(f.edit, Qt::LeftButton, {}, inside);
        QCOMPARE(f.edit->State(), cbsChecked);
        QVERIFY(!f.edit->Pressed());

        // Cancel mode ends a press without a toggle.
        QTest::mousePress(f.edit, Qt::LeftButton, {}, inside);
        // CancelMode drops the press, so the later release inside leaves the state checked.
        f.edit->CancelMode();
        QVERIFY(!f.edit->Pressed());
        QTest::mouseRelease(f.edit, Qt::LeftButton, {}, inside);
        QCOMPARE(f.edit->State(), cbsChecked);
    }

    // Read-only still paints the pressed look. The release, Space and a direct Toggle all leave
    // the state unchanged and fire no callbacks.
    void readOnlyShowsPressButNeverChanges()
    {
        Fixture f;
        f.Show();
        f.edit->SetReadOnly(true);
        QTest::mousePress(f.edit, Qt::LeftButton, {}, QPoint(8, 10));
        QVERIFY(f.edit->Pressed());
        QTest::mouseRelease(f.edit, Qt::LeftButton, {}, QPoint(8, 10));
        f.edit->setFocus();
        QTest::keyClick(f.edit, Qt::Key_Space);
        f.edit->Toggle();
        QCOMPARE(f.edit->State(), cbsUnchecked);
        QVERIFY(f.log.isEmpty());
    }

    void keyboard()
    {
        Fixture f;
        f.Show();
        f.edit->setFocus();
        // Focus can arrive through the event loop, so the check is retried.
        QTRY_VERIFY(f.edit->hasFocus());
        // Space only presses; the toggle happens on release.
        QTest::keyPress(f.edit, Qt::Key_Space);
        QVERIFY(f.edit->Pressed());
        QCOMPARE(f.edit->State(), cbsUnchecked);
        QTest::keyRelease(f.edit, Qt::Key_Space);
        QVERIFY(!f.edit->Pressed());
        QCOMPARE(f.edit->State(), cbsChecked);

        // The caption's accelerator focuses and toggles.
        f.edit->clearFocus();
        // Alt+B goes to the window, not the edit. The accelerator gives the edit focus and toggles
        // it from checked back to unchecked.
        QTest::keyClick(&f.window, Qt::Key_B, Qt::AltModifier);
        QCOMPARE(f.edit->State(), cbsUnchecked);
        QVERIFY(f.edit->hasFocus());
    }

    void hostedEditor()
    {
        TksInplaceCheckEdit edit;
        // A hosted editor defers to its host. Toggle changes the state only while HostCanEdit
        // returns true, and Left and Right arrows are passed to HostMoveCell as false and true.
        QVERIFY(edit.IsHosted());
        bool canEdit = false;
        edit.HostCanEdit = [&] { return canEdit; };
        QList<bool> moves;
        edit.HostMoveCell = [&](bool forward) { moves << forward; };
        edit.Toggle();
        QCOMPARE(edit.State(), cbsUnchecked);
        canEdit = true;
        edit.Toggle();
        QCOMPARE(edit.State(), cbsChecked);
        QTest::keyClick(&edit, Qt::Key_Left);
        QTest::keyClick(&edit, Qt::Key_Right);
        QCOMPARE(moves, QList<bool>({false, true}));
        // A hosted editor never sizes itself.
        const int h = edit.height();
        edit.SetMultiLine(true);
        edit.SetCaption(QStringLiteral("a long caption that would wrap onto several lines"));
        QCOMPARE(edit.height(), h);
    }

    void layout_data()
    {
        QTest::addColumn<int>("alignment");
        QTest::addColumn<QRect>("box");
        QTest::addColumn<QRect>("caption");
        // Content 100 x 21 at (0, 0), a 13 x 13 box.
        QTest::newRow("left") << int(taLeftJustify) << QRect(2, 4, 13, 13) << QRect(18, 2, 80, 17);
        // Worked values for the 100 × 21 content and 13 × 13 box. The box sits at y 4, from (21 −
        // 13) / 2. Left: box at x 2, caption from x 18, 80 wide, ending 2 pixels short of the
        // right edge. Right: box at 85, from 100 − 2 − 13; caption from 2, ending at 82. Centre:
        // box at 43, from (100 − 13) / 2 rounded down, with an empty caption rect.
        QTest::newRow("right") << int(taRightJustify) << QRect(85, 4, 13, 13) << QRect(2, 2, 80, 17);
        QTest::newRow("centre") << int(taCenter) << QRect(43, 4, 13, 13) << QRect();
    }

    void layout()
    {
        QFETCH(int, alignment);
        QFETCH(QRect, box);
        QFETCH(QRect, caption);
        const TksCheckEditLayout l
            = CalcCheckEditLayout(QRect(0, 0, 100, 21), QSize(13, 13), TAlignment(alignment));
        QCOMPARE(l.Box, box);
        QCOMPARE(l.Caption, caption);
    }

    void glyphIndex_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("pressed");
        QTest::addColumn<StateList>("indexes"); // for unchecked, checked, grayed
        // The three expected indexes are for unchecked, checked and grayed. Pressed uses the index
        // plus 3 when the strip has that image. Three images fold back to 0–2. With four images,
        // only unchecked has a pressed image (3); checked and grayed fall back to 1 and 2.
        QTest::newRow("six images") << 6 << false << StateList {0, 1, 2};
        QTest::newRow("six images pressed") << 6 << true << StateList {3, 4, 5};
        QTest::newRow("three images pressed fold back") << 3 << true << StateList {0, 1, 2};
        QTest::newRow("four images pressed") << 4 << true << StateList {3, 1, 2};
    }

    void glyphIndex()
    {
        QFETCH(int, count);
        QFETCH(bool, pressed);
        QFETCH(StateList, indexes);
        const TksCheckBoxState states[] = {cbsUnchecked, cbsChecked, cbsGrayed};
        for (int i = 0; i < 3; ++i)
            QCOMPARE(CheckGlyphIndex(states[i], pressed, count), indexes[i]);
    }

    void glyphStripDrawn()
    {
        TksCheckEdit edit;
        edit.resize(100, 30);
        // Six 10 x 10 images in distinct colours; the bottom-left pixel is the transparent colour.
        QImage strip(60, 10, QImage::Format_RGB32);
        const QColor colours[] = {Qt::red, Qt::green, Qt::blue, Qt::cyan, Qt::magenta, Qt::yellow};
        for (int i = 0; i < 6; ++i)
            for (int x = 0; x < 10; ++x)
                for (int y = 0; y < 10; ++y)
                    strip.setPixelColor(i * 10 + x, y, colours[i]);
        // Only this corner pixel is black, so the centre of image 0 stays opaque red.
        strip.setPixelColor(0, 9, Qt::black);
        edit.SetGlyph(QPixmap::fromImage(strip));
        QCOMPARE(edit.BoxSize(), QSize(10, 10));
        // The height follows the larger of the content height and the 10-pixel glyph.
        QCOMPARE(edit.height(), std::max(edit.ContentHeight(), 10));
        const QPoint centre = edit.ContentLayout().Box.center();
        // Unchecked paints image 0 (red) and checked paints image 1 (green), both sampled at the
        // box centre.
        QCOMPARE(edit.grab().toImage().pixelColor(centre), QColor(Qt::red));
        edit.SetState(cbsChecked);
        QCOMPARE(edit.grab().toImage().pixelColor(centre), QColor(Qt::green));
        edit.SetGlyph(QPixmap());
        // An empty pixmap returns the box to the system check box size.
        QCOMPARE(edit.BoxSize(), SystemCheckBoxSize());
    }

    void boxFlags_data()
    {
        QTest::addColumn<int>("state");
        QTest::addColumn<int>("nullStyle");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<bool>("pressed");
        QTest::addColumn<int>("flags");
        QTest::newRow("checked") << int(cbsChecked) << int(nsGrayedChecked) << true << false
                                 << int(cbfChecked);
        QTest::newRow("unchecked pressed")
            << int(cbsUnchecked) << int(nsGrayedChecked) << true << true << int(cbfPushed);
        // A grayed box maps through the null style: grayed checked adds cbfChecked, inactive adds
        // cbfInactive, and unchecked leaves only cbf3State.
        QTest::newRow("grayed as grayed checked")
            << int(cbsGrayed) << int(nsGrayedChecked) << true << false << int(cbf3State | cbfChecked);
        QTest::newRow("grayed as inactive")
            << int(cbsGrayed) << int(nsInactive) << true << false << int(cbf3State | cbfInactive);
        QTest::newRow("grayed as unchecked")
            << int(cbsGrayed) << int(nsUnchecked) << true << false << int(cbf3State);
        // When disabled, cbf3State and cbfPushed are always set, plus cbfChecked or cbfInactive
        // depending on the state.
        QTest::newRow("disabled checked") << int(cbsChecked) << int(nsGrayedChecked) << false << false
                                          << int(cbf3State | cbfPushed | cbfChecked);
        QTest::newRow("disabled unchecked") << int(cbsUnchecked) << int(nsGrayedChecked) << false << false
                                            << int(cbf3State | cbfPushed | cbfInactive);
    }

    void boxFlags()
    {
        QFETCH(int, state);
        QFETCH(int, nullStyle);
        QFETCH(bool, enabled);
        QFETCH(bool, pressed);
        QFETCH(int, flags);
        QCOMPARE(CheckBoxFlags(TksCheckBoxState(state), TksShowNullFieldStyle(nullStyle), enabled, pressed),
            flags);
    }

    void boxLooks_data()
    {
        QTest::addColumn<int>("buttonStyle");
        QTest::addColumn<QColor>("corner");
        QTest::addColumn<QColor>("insideCorner");
        // The expected colours are taken from the system palette at run time, so the rows hold on
        // any theme.
        const QColor shadow = ColorToQColor(clBtnShadow), dark = ColorToQColor(cl3DDkShadow),
                     window = ColorToQColor(clWindow), face = ColorToQColor(clBtnFace);
        QTest::newRow("3D: sunken two-pixel frame") << int(bts3D) << shadow << dark;
        QTest::newRow("flat: sunken edge, flat inner edge") << int(btsFlat) << shadow << face;
        QTest::newRow("simple: one-pixel shadow frame") << int(btsSimple) << shadow << window;
        // Hot flat expects the same two pixels as simple, since the edit is not hot during the
        // grab.
        QTest::newRow("hot flat: the flat box") << int(btsHotFlat) << shadow << window;
    }

    void boxLooks()
    {
        QFETCH(int, buttonStyle);
        QFETCH(QColor, corner);
        QFETCH(QColor, insideCorner);
        TksCheckEdit edit;
        edit.resize(100, 21);
        edit.Style()->SetButtonStyle(TksEditButtonViewStyle(buttonStyle));
        edit.SetChecked(true);
        const QImage img = edit.grab().toImage();
        const QRect box = edit.ContentLayout().Box;
        // Only rgb() is compared, so alpha differences do not matter.
        QCOMPARE(img.pixelColor(box.topLeft()).rgb(), corner.rgb());
        QCOMPARE(img.pixelColor(box.topLeft() + QPoint(1, 1)).rgb(), insideCorner.rgb());
        // The tick is drawn in the text colour in the middle of the box.
        const QRgb text = ColorToQColor(clWindowText).rgb();
        bool tick = false;
        // The scan skips the two-pixel frame on each side and looks for any pixel in the text
        // colour.
        for (int x = box.left() + 2; x < box.right() - 1; ++x)
            for (int y = box.top() + 2; y < box.bottom() - 1; ++y)
                tick |= img.pixelColor(x, y).rgb() == text;
        QVERIFY(tick);

        // Unchecked: no tick; disabled: a face-coloured inside.
        edit.SetChecked(false);
        edit.setEnabled(false);
        const QImage off = edit.grab().toImage();
        // The box rect from the checked grab is reused, because unchecking and disabling do not
        // move it.
        QCOMPARE(off.pixelColor(box.center()).rgb(), ColorToQColor(clBtnFace).rgb());
    }

    // The background is white, so any caption or focus frame drawn outside the box would show as a
    // non-white pixel.
    void centredHasNoCaptionOrFocus()
    {
        Fixture f;
        f.Show();
        f.edit->SetColor(clWhite);
        f.edit->SetAlignment(taCenter);
        f.edit->setFocus();
        QTRY_VERIFY(f.edit->hasFocus());
        const QImage img = f.edit->grab().toImage();
        const QRect box = f.edit->ContentLayout().Box;
        for (int x = 0; x < img.width(); ++x)
            for (int y = 0; y < img.height(); ++y)
                if (!box.contains(x, y))
                    QCOMPARE(img.pixelColor(x, y), QColor(Qt::white));

        // Left-aligned with the focus: an inverted dotted frame around the caption text.
        f.edit->SetAlignment(taLeftJustify);
        const QImage focused = f.edit->grab().toImage();
        const QRect caption = f.edit->ContentLayout().Caption;
        int dark = 0;
        for (int y = caption.top(); y <= caption.bottom(); ++y)
            dark += focused.pixelColor(caption.left() - 1, y) == QColor(Qt::black);
        QVERIFY(dark > 0);
    }

    void autoSizeHeight()
    {
        TksCheckEdit edit;
        edit.resize(80, 100);
        // With auto size off, the height set by resize is kept.
        edit.SetAutoSize(false);
        QCOMPARE(edit.height(), 100);
        edit.SetAutoSize(true);
        const int single = edit.height();
        QCOMPARE(single, edit.ContentHeight());
        // A single line is at least the font height plus 4.
        QVERIFY(single >= QFontMetrics(edit.font()).height() + 4);
        edit.SetCaption(QStringLiteral("a caption long enough to wrap onto several lines here"));
        edit.SetMultiLine(true);
        // A multiline caption that wraps within 80 pixels makes the auto-sized edit taller.
        QVERIFY(edit.height() > single);
    }
};

QTEST_MAIN(tst_TksCheckEdit)
#include "tst_TksCheckEdit.moc"
