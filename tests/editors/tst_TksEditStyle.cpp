// Edit styles and controllers: where each look value comes from, who restyles when a
// controller changes, and how hot tracking and the default button style resolve.

#include "editors/ksEdLib.h"
#include "platform/FormReader.h"

#include <QtTest>

// Each slot builds its own editors and controllers, except the shared default controller; the one
// slot that changes it turns the change back before it ends, so later slots still see its
// defaults.
class tst_TksEditStyle : public QObject
{
    Q_OBJECT

private slots:
    // Checks the looks before anything is set. A plain editor has a 3D border and no assigned
    // values, so every look value comes from a controller. A check editor has no border and uses
    // the check editor's default controller. Both controller classes start from their own
    // defaults.
    void newEditorsLook()
    {
        TksInplaceEdit edit;
        TksEditViewData v = edit.ViewData();
        QCOMPARE(v.BorderStyle, xbs3D);
        // The controller stores btsDefault, as checked below; ViewData resolves it from the
        // border, and a 3D border gives bts3D.
        QCOMPARE(v.ButtonStyle, bts3D); // the default button style of a 3D border
        QCOMPARE(edit.Style()->AssignedValues(), TksEditStyleValues());
        QCOMPARE(edit.Style()->Edges(), AllEditEdges);

        TksCheckEdit check;
        v = check.ViewData();
        QCOMPARE(v.BorderStyle, xbsNone);
        QCOMPARE(v.ButtonStyle, bts3D);
        // No controller was set, so the style falls back to the default controller of its own
        // class rather than the general default.
        QCOMPARE(check.Style()->DefaultController(), DefaultCheckEditStyleController());

        TksEditStyleController c;
        QCOMPARE(c.BorderColor(), clWindowFrame);
        QCOMPARE(c.BorderStyle(), xbs3D);
        QCOMPARE(c.ButtonStyle(), btsDefault);
        QCOMPARE(c.ButtonTransparence(), ebtNone);
        QVERIFY(!c.HotTrack() && !c.Shadow());
        TksCheckEditStyleController cc;
        QCOMPARE(cc.BorderStyle(), xbsNone);
        QCOMPARE(cc.ButtonStyle(), bts3D);
        cc.SetBorderStyle(xbsFlat);
        cc.SetHotTrack(true);
        // RestoreDefaults goes back to this class's defaults (xbsNone, bts3D), not to the base
        // controller's xbs3D and btsDefault.
        cc.RestoreDefaults();
        QCOMPARE(cc.BorderStyle(), xbsNone);
        QCOMPARE(cc.ButtonStyle(), bts3D);
        QVERIFY(!cc.HotTrack());
    }

    // A controller's change reaches only the editors linked to it: OnStyleChanged fires once for
    // each linked editor, with the controller as sender. Unlinked editors and editors of other
    // controllers keep their restyle counts.
    void controllerRestylesItsEditorsOnly()
    {
        TksEditStyleController a, b;
        TksInplaceEdit a1, a2, b1, plain;
        a1.SetStyleController(&a);
        a2.SetStyleController(&a);
        b1.SetStyleController(&b);
        QList<QObject *> notified;
        // The handler runs once for each linked editor, and the link argument is that editor.
        a.OnStyleChanged = [&](QObject *sender, QObject *link) {
            QCOMPARE(sender, &a);
            notified << link;
        };
        // Counted after linking, so the restyle that linking itself causes is not compared.
        const int b1Count = b1.RestyleCount(), plainCount = plain.RestyleCount();

        a.SetBorderStyle(xbsSingle);
        // The editors come in the order they were linked: a1 first, then a2.
        QCOMPARE(notified, QList<QObject *>({&a1, &a2}));
        QCOMPARE(a1.ViewData().BorderStyle, xbsSingle);
        // btsDefault on a single border resolves to btsHotFlat while the editor is not hot, as in
        // the resolution table.
        QCOMPARE(a1.ViewData().ButtonStyle, btsHotFlat);
        QCOMPARE(b1.RestyleCount(), b1Count);
        QCOMPARE(plain.RestyleCount(), plainCount);
        QCOMPARE(b1.ViewData().BorderStyle, xbs3D);

        // The default controller skips editors that name a controller of their own.
        const int a1Count = a1.RestyleCount();
        // plain names no controller, so it follows the default one and restyles once. a1 follows
        // a, so its count and its Shadow stay unchanged.
        DefaultEditStyleController()->SetShadow(true);
        QCOMPARE(plain.RestyleCount(), plainCount + 1);
        QVERIFY(plain.ViewData().Shadow);
        QCOMPARE(a1.RestyleCount(), a1Count);
        QVERIFY(!a1.ViewData().Shadow);
        // Turned back, because the default controller outlives this slot.
        DefaultEditStyleController()->SetShadow(false);

        // Setting a value to what it already is notifies nobody.
        notified.clear();
        // The value is already xbsSingle, so no handler runs.
        a.SetBorderStyle(xbsSingle);
        QVERIFY(notified.isEmpty());
    }

    // A value written through the editor's own style is pinned by its flag in AssignedValues and
    // wins over the controller. Values without a flag still follow the controller.
    void assignedValuesOverrideTheController()
    {
        TksEditStyleController c;
        TksInplaceEdit edit;
        edit.SetStyleController(&c);
        // Sets exactly one flag, svBorderStyle, which the next line checks.
        edit.Style()->SetBorderStyle(xbsFlat);
        QCOMPARE(edit.Style()->AssignedValues(), TksEditStyleValues(svBorderStyle));
        c.SetBorderStyle(xbsThick);
        QCOMPARE(edit.ViewData().BorderStyle, xbsFlat);
        // Style()->ButtonStyle() returns the unresolved value, btsDefault. Only ViewData resolves
        // it.
        QCOMPARE(edit.Style()->ButtonStyle(), btsDefault); // still from the controller
        c.SetButtonStyle(btsSimple);
        QCOMPARE(edit.ViewData().ButtonStyle, btsSimple);

        const int before = edit.RestyleCount();
        // Clearing the flags restyles once, and the border falls back to the controller's
        // xbsThick.
        edit.Style()->SetAssignedValues({});
        QCOMPARE(edit.RestyleCount(), before + 1);
        QCOMPARE(edit.ViewData().BorderStyle, xbsThick);

        // Writing the controller's own value still pins it.
        edit.Style()->SetHotTrack(false);
        // The flag is set even though false equals the controller's value at this point, so the
        // later change to true does not reach this editor.
        QVERIFY(edit.Style()->AssignedValues().testFlag(svHotTrack));
        c.SetHotTrack(true);
        QVERIFY(!edit.Style()->HotTrack());
        // RestoreDefaults clears the pin, so HotTrack reads the controller's true again.
        edit.Style()->RestoreDefaults();
        QVERIFY(edit.Style()->HotTrack());

        // Style := S copies S as it reads: all seven become assigned.
        TksInplaceEdit other;
        other.Style()->SetBorderStyle(xbsSingle);
        // Every value is copied as other reads it, including those other takes from the default
        // controller, so all seven flags become set.
        edit.SetStyle(other.Style());
        QCOMPARE(edit.Style()->AssignedValues(), AllEditStyleValues);
        QCOMPARE(edit.Style()->BorderStyle(), xbsSingle);
        QCOMPARE(edit.Style()->Edges(), AllEditEdges);
    }

    // Changing many values at once restyles each linked editor a single time. With two linked
    // editors, every batch yields exactly two handler calls, not one per property.
    void batchedChangesRestyleOnce()
    {
        TksEditStyleController source, target;
        source.SetBorderColor(clRed);
        source.SetBorderStyle(xbsSingle);
        source.SetButtonStyle(btsFlat);
        source.SetButtonTransparence(ebtAlways);
        source.SetEdges(TksEditEdges(edgLeft | edgBottom));
        source.SetHotTrack(true);
        source.SetShadow(true);
        TksInplaceEdit e1, e2;
        e1.SetStyleController(&target);
        e2.SetStyleController(&target);
        int calls = 0;
        target.OnStyleChanged = [&](QObject *, QObject *) { ++calls; };
        const int r1 = e1.RestyleCount();

        // Copies all seven values, edges and border colour included, in one batch: one call for e1
        // and one for e2.
        target.Assign(&source);
        QCOMPARE(calls, 2);
        QCOMPARE(e1.RestyleCount(), r1 + 1);
        QCOMPARE(target.Edges(), TksEditEdges(edgLeft | edgBottom));
        QCOMPARE(e1.Style()->BorderColor(), clRed);

        calls = 0;
        // Restoring defaults is batched as well: two calls, one for each editor.
        target.RestoreDefaults();
        QCOMPARE(calls, 2);
        QCOMPARE(target.BorderStyle(), xbs3D);

        calls = 0;
        // Calls are held back until EndUpdate, which then sends one per editor however many values
        // changed.
        target.BeginUpdate();
        target.SetShadow(true);
        target.SetHotTrack(true);
        QCOMPARE(calls, 0);
        target.EndUpdate();
        QCOMPARE(calls, 2);

        // While a controller is read from a definition nothing restyles; loading ends with one.
        calls = 0;
        // Loading holds notifications back like BeginUpdate; EndLoading sends one per editor.
        target.BeginLoading();
        target.SetBorderStyle(xbsFlat);
        target.SetButtonStyle(btsHotFlat);
        QCOMPARE(calls, 0);
        target.EndLoading();
        QCOMPARE(calls, 2);
    }

    // Linking, unlinking and destroying either side keep LinkCount and the editor's controller in
    // step. The controller is on the heap so it can be deleted while an editor still links to it.
    void controllerLinks()
    {
        auto *c = new TksEditStyleController;
        c->SetBorderStyle(xbsSingle);
        TksInplaceEdit edit;
        int notified = 0;
        c->OnStyleChanged = [&](QObject *, QObject *link) { notified += link == &edit; };
        // Linking notifies at once, so the editor already shows xbsSingle without any later
        // change.
        edit.SetStyleController(c);
        QCOMPARE(notified, 1); // linking tells the editor at once
        QCOMPARE(c->LinkCount(), 1);
        QCOMPARE(edit.ViewData().BorderStyle, xbsSingle);

        // nullptr unlinks, and the editor returns to the default controller's xbs3D.
        edit.SetStyleController(nullptr);
        QCOMPARE(c->LinkCount(), 0);
        QCOMPARE(edit.ViewData().BorderStyle, xbs3D);

        {
            // Destroying a linked editor drops its link; the count goes from 1 back to 0 at the
            // end of this block.
            TksInplaceEdit temporary;
            temporary.SetStyleController(c);
            QCOMPARE(c->LinkCount(), 1);
        }
        QCOMPARE(c->LinkCount(), 0);

        // A freed controller leaves its editors on the default one.
        edit.SetStyleController(c);
        // Deleting the controller clears the editor's StyleController to null, and its look falls
        // back to the default.
        delete c;
        QCOMPARE(edit.StyleController(), nullptr);
        QCOMPARE(edit.ViewData().BorderStyle, xbs3D);
    }

    // Resolution rules. The border's default button style is single→btsHotFlat, none→btsSimple,
    // flat→btsFlat, 3D and thick→bts3D. A hot editor with HotTrack on raises its border:
    // single→thick, none→flat, flat→3D, thick stays thick. The button style follows the raised
    // border, unless it was set explicitly.
    void resolution_data()
    {
        QTest::addColumn<int>("border");
        QTest::addColumn<int>("button");
        QTest::addColumn<bool>("hotTrack");
        QTest::addColumn<bool>("hot");
        QTest::addColumn<int>("expectBorder");
        QTest::addColumn<int>("expectButton");
        QTest::newRow("single, hot") << int(xbsSingle) << int(btsDefault) << true << true << int(xbsThick)
                                     << int(bts3D);
        QTest::newRow("single, not hot")
            << int(xbsSingle) << int(btsDefault) << true << false << int(xbsSingle) << int(btsHotFlat);
        // With HotTrack off, a hot editor resolves as if it were not hot.
        QTest::newRow("single, hot without hot tracking")
            << int(xbsSingle) << int(btsDefault) << false << true << int(xbsSingle) << int(btsHotFlat);
        QTest::newRow("none raised to flat")
            << int(xbsNone) << int(btsDefault) << true << true << int(xbsFlat) << int(btsFlat);
        QTest::newRow("none") << int(xbsNone) << int(btsDefault) << true << false << int(xbsNone)
                              << int(btsSimple);
        QTest::newRow("flat raised to 3D")
            << int(xbsFlat) << int(btsDefault) << true << true << int(xbs3D) << int(bts3D);
        QTest::newRow("thick stays") << int(xbsThick) << int(btsDefault) << true << true << int(xbsThick)
                                     << int(bts3D);
        // btsSimple was set explicitly, so it survives the raise from single to thick.
        QTest::newRow("explicit button style kept")
            << int(xbsSingle) << int(btsSimple) << true << true << int(xbsThick) << int(btsSimple);
    }

    // Applies one row, makes the editor hot if asked, and checks the resolved border and button
    // style. Selected follows hot whether or not HotTrack is on.
    void resolution()
    {
        QFETCH(int, border);
        QFETCH(int, button);
        QFETCH(bool, hotTrack);
        QFETCH(bool, hot);
        QFETCH(int, expectBorder);
        QFETCH(int, expectButton);
        TksInplaceEdit edit;
        edit.Style()->SetBorderStyle(TksEditBorderStyle(border));
        edit.Style()->SetButtonStyle(TksEditButtonViewStyle(button));
        edit.Style()->SetHotTrack(hotTrack);
        if (hot) {
            // An enter event at (1,1) is enough to make IsHot true.
            QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
            QApplication::sendEvent(&edit, &enter);
            QVERIFY(edit.IsHot());
        }
        const TksEditViewData v = edit.ViewData();
        QCOMPARE(int(v.BorderStyle), expectBorder);
        QCOMPARE(int(v.ButtonStyle), expectButton);
        QCOMPARE(v.Selected, hot);
    }

    // ebtInactive keeps the buttons transparent only while the editor is not hot; ebtAlways keeps
    // them transparent even while hot. A disabled editor uses clBtnFace for the background and
    // clBtnShadow for the text, whatever its own colour.
    void transparenceAndColours()
    {
        TksInplaceEdit edit;
        edit.Style()->SetButtonTransparence(ebtInactive);
        QVERIFY(edit.ViewData().ButtonTransparent);
        QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
        QApplication::sendEvent(&edit, &enter);
        QVERIFY(!edit.ViewData().ButtonTransparent);
        edit.Style()->SetButtonTransparence(ebtAlways);
        QVERIFY(edit.ViewData().ButtonTransparent);

        edit.SetColor(clYellow);
        QCOMPARE(edit.ViewData().BackgroundColor, QColor(Qt::yellow));
        edit.setEnabled(false);
        const TksEditViewData v = edit.ViewData();
        QCOMPARE(v.BackgroundColor, ColorToQColor(clBtnFace));
        QCOMPARE(v.TextColor, ColorToQColor(clBtnShadow));
    }

    // Properties set by name take enum values as their names, and flag sets as names joined by
    // '|'. setProperty returns true when the name is accepted. The IsXStored checks follow the
    // AssignedValues flags.
    void propertiesByName()
    {
        TksEditStyleController c;
        QVERIFY(c.setProperty("BorderStyle", QStringLiteral("xbsFlat")));
        QVERIFY(c.setProperty("ButtonStyle", QStringLiteral("btsHotFlat")));
        QCOMPARE(c.BorderStyle(), xbsFlat);
        QCOMPARE(c.ButtonStyle(), btsHotFlat);
        QVERIFY(c.setProperty("Edges", QStringLiteral("edgLeft|edgTop")));
        QCOMPARE(c.Edges(), TksEditEdges(edgLeft | edgTop));

        TksInplaceEdit edit;
        QVERIFY(edit.Style()->setProperty("AssignedValues", QStringLiteral("svBorderStyle|svShadow")));
        QCOMPARE(edit.Style()->AssignedValues(), TksEditStyleValues(svBorderStyle | svShadow));
        QVERIFY(edit.Style()->IsShadowStored());
        QVERIFY(!edit.Style()->IsHotTrackStored());
    }

    // Reads a form definition. The check editor's StyleController is given by a sibling's object
    // name and resolves to that controller object. The class names resolve only after
    // RegisterEditorClasses.
    void readFromDefinition()
    {
        RegisterEditorClasses();
        QWidget form;
        TFormReader::Read(&form, QByteArray(R"({
            "children": [
                {"class": "TksEditStyleController", "name": "StyleController",
                 "properties": {"BorderStyle": "xbsFlat", "ButtonStyle": "btsHotFlat"}},
                {"class": "TksCheckEditStyleController", "name": "CheckStyles",
                 "properties": {"ButtonStyle": "btsSimple"}},
                {"class": "TksCheckEdit", "name": "cbOption",
                 "properties": {"Caption": "&Option", "StyleController": "CheckStyles", "State": "cbsChecked"}}
            ]
        })"));
        auto *controller = form.findChild<TksEditStyleController *>(QStringLiteral("StyleController"));
        auto *check = form.findChild<TksCheckEdit *>(QStringLiteral("cbOption"));
        QVERIFY(controller && check);
        QCOMPARE(controller->BorderStyle(), xbsFlat);
        QCOMPARE(controller->ButtonStyle(), btsHotFlat);
        QCOMPARE(check->StyleController()->objectName(), QStringLiteral("CheckStyles"));
        QCOMPARE(check->ViewData().ButtonStyle, btsSimple);
        QCOMPARE(check->State(), cbsChecked);
    }

    // Gives each border style its frame thickness in pixels.
    void framePainted_data()
    {
        QTest::addColumn<int>("border");
        QTest::addColumn<int>("width");
        QTest::newRow("none") << int(xbsNone) << 0;
        QTest::newRow("single") << int(xbsSingle) << 1;
        QTest::newRow("thick") << int(xbsThick) << 2;
        QTest::newRow("3D") << int(xbs3D) << 2;
    }

    // Paints a 60×20 editor and reads row 10. The pixel at x = width is white background, and the
    // one just left of it belongs to the frame. For example, thick (2): x=2 is white and x=1 is
    // not. A single border is painted in the red border colour.
    void framePainted()
    {
        QFETCH(int, border);
        QFETCH(int, width);
        TksInplaceEdit edit;
        edit.resize(60, 20);
        edit.SetColor(clWhite);
        edit.Style()->SetBorderColor(clRed);
        edit.Style()->SetBorderStyle(TksEditBorderStyle(border));
        const QImage img = edit.grab().toImage();
        // Inside the frame the background; the frame's own pixels are not.
        QCOMPARE(img.pixelColor(width, 10), QColor(Qt::white));
        if (width > 0)
            QVERIFY(img.pixelColor(width - 1, 10) != QColor(Qt::white));
        if (border == xbsSingle)
            QCOMPARE(img.pixelColor(0, 10), QColor(Qt::red));
    }
};

QTEST_MAIN(tst_TksEditStyle)
#include "tst_TksEditStyle.moc"
